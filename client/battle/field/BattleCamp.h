#pragma once

// The side a battle slot belongs to.
enum class BattleCamp { Self = 0, Other = 1 };
