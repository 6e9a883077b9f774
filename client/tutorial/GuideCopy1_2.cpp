#include "tutorial/GuideCopy1_2.h"

void GuideCopy1_2::PlayGuide(int32_t sub) {
  // This stage runs its first sub-step before showing the overlay.
  PlayKindC(sub, true);
}
