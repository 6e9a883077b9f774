#pragma once
#include "engine/Script.h"

// Component of the team objects; it has nothing to do per frame.
class TeamLogic : public eng::Script<TeamLogic> {};
