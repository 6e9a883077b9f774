#include "tutorial/GuideChoose.h"

void GuideChoose::PlayGuide(int32_t /*sub*/) { PlayKindA(); }
