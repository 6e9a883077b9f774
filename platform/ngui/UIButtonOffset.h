#pragma once
#include "engine/Script.h"

// Nudges a button while pressed; here only its presence counts.
class UIButtonOffset : public eng::Script<UIButtonOffset> {};
