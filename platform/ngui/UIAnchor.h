#pragma once
#include "engine/Script.h"

// Pins its object to a screen edge; here only its presence counts (removing it lets the object move).
class UIAnchor : public eng::Script<UIAnchor> {};
