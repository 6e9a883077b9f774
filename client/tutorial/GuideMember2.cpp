#include "tutorial/GuideMember2.h"

void GuideMember2::PlayGuide(int32_t /*sub*/) { PlayKindB(); }
