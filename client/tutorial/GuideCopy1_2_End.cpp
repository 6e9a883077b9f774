#include "tutorial/GuideCopy1_2_End.h"

void GuideCopy1_2_End::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
