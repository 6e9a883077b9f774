#pragma once
#include "engine/Script.h"

// Stretches its object over the screen; here only its presence counts.
class UIStretch : public eng::Script<UIStretch> {};
