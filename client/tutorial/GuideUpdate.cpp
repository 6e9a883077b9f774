#include "tutorial/GuideUpdate.h"

void GuideUpdate::PlayGuide() { PlayKindA(); }
