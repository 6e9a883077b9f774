#pragma once
#include <cstdint>

#include "engine/Script.h"

// The drag component of the card prefab: the position the card stands on.
class DraggableCard : public eng::Script<DraggableCard> {
 public:
  int32_t slotIndex = -1;

  void OnChangeSlot(int32_t index) { slotIndex = index; }
};
