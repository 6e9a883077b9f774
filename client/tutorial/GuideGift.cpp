#include "tutorial/GuideGift.h"

void GuideGift::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
