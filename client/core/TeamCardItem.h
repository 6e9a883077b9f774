#pragma once
#include "engine/Script.h"

// A team card row placed by prefabs; it has no behaviour of its own.
class TeamCardItem : public eng::Script<TeamCardItem> {};
