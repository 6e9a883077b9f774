/*
 * Starts its lesson through PlayKindB and ignores the given sub-step.
 */
#include "tutorial/GuideCopy1_5.h"

void GuideCopy1_5::PlayGuide(int32_t /*sub*/) { PlayKindB(); }
