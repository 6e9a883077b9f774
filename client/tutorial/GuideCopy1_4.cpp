#include "tutorial/GuideCopy1_4.h"

void GuideCopy1_4::PlayGuide(int32_t /*sub*/) { PlayKindB(); }
