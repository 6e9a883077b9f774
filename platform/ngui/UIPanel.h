#pragma once
#include "engine/Script.h"

// Groups the widgets under it for drawing; here only its presence counts.
class UIPanel : public eng::Script<UIPanel> {};
