#pragma once

#include <cstdint>

namespace Games::LogicObject {

// A card on the battle screen, of either side.
class BattleCard {
public:
    int64_t cardGuid = -1;
    // 1 after the card died in this stage, back to 0 when it is revived.
    int32_t state = 0;
};

}  // namespace Games::LogicObject
