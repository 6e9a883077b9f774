#include "tutorial/GuideCopy1_1_End.h"

void GuideCopy1_1_End::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
