#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleCard.h"

// The registry of the cards on the battle screen.
class BattleCardManager {
public:
    using BattleCard = Games::LogicObject::BattleCard;

    static BattleCardManager* GetMe();

    // The player's card with that guid first, then the enemy's; null when neither side has it.
    std::shared_ptr<BattleCard> FindCardByGUID(int64_t guid) const;

    std::vector<std::shared_ptr<BattleCard>> ownCards;
    std::vector<std::shared_ptr<BattleCard>> enemyCards;
};
