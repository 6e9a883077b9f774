#pragma once
#include <cstdint>

namespace Games::LogicObject {

// One handbook entry: a card template and how far the player has come with it.
class HeroInfo {
 public:
  int32_t state = 0;
  int32_t templateId = 0;
};

}  // namespace Games::LogicObject
