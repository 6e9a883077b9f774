/*
 * Serves one process-wide manager, created on first use, whose guid lookup is a linear scan that
 * passes over null entries.
 */
#include "battle/BattleCardManager.h"

BattleCardManager* BattleCardManager::GetMe() {
    static BattleCardManager manager;
    return &manager;
}

std::shared_ptr<BattleCardManager::BattleCard> BattleCardManager::FindCardByGUID(int64_t guid) const {
    for (const auto* side : {&ownCards, &enemyCards})
        for (const auto& card : *side)
            if (card && card->cardGuid == guid) return card;
    return nullptr;
}
