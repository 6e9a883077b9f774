#include "tutorial/GuideLottery.h"

void GuideLottery::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
