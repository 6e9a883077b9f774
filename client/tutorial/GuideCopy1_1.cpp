#include "tutorial/GuideCopy1_1.h"

void GuideCopy1_1::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
