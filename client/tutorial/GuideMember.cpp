#include "tutorial/GuideMember.h"

void GuideMember::PlayGuide(int32_t /*sub*/) { PlayKindB(); }
