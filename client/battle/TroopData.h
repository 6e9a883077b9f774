#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/TroopMember.h"

namespace Games::LogicObject {

// Both sides' cards in the log's order: own positions 0..5 in selfMembers, the enemy's in
// otherMembers.
class TroopData {
 public:
  std::vector<std::shared_ptr<TroopMember>> selfMembers;
  std::vector<std::shared_ptr<TroopMember>> otherMembers;

  // The state of the first member at that position, own side first; -1 when none stands there.
  int32_t GetStateBySlot(int32_t position) const;
};

}  // namespace Games::LogicObject
