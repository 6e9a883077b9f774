#pragma once
#include <array>
#include <cstddef>

#include "engine/GameObject.h"
#include "engine/Script.h"

// The handbook's page widget: one slot object per entry of a page, each with a head sprite
// and a marker as named children.
class HeroInfoItem : public eng::Script<HeroInfoItem> {
 public:
  static constexpr size_t kSlotCount = 15;
  std::array<eng::Ref<eng::GameObject>, kSlotCount> slots;
};
