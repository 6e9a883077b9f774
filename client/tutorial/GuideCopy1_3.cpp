#include "tutorial/GuideCopy1_3.h"

void GuideCopy1_3::PlayGuide(int32_t sub) { PlayKindC(sub, false); }
