#include "tutorial/GuideCopy2_1.h"

void GuideCopy2_1::PlayGuide(int32_t /*sub*/) { PlayKindB(); }
