/*
 * A plain value type for one opponent: default construction gives an empty name and zeros, and the
 * message is only forward-declared, keeping its header out of includers.
 */
#pragma once
#include <cstdint>
#include <string>

namespace kelgame::message {
class PVPUserBaseData;
}

namespace Games::LogicObject {

// One opponent offered by the ranked-fight list.
class PVPPlayerInfo {
 public:
  std::string name;
  int64_t guid = 0;
  int32_t templateId = 0;
  int32_t level = 0;
  int32_t fight = 0;
  int32_t rank = 0;
  int32_t skillLevel = 0;
  int32_t attTimes = 0;
  int32_t hpTimes = 0;

  PVPPlayerInfo() = default;
  explicit PVPPlayerInfo(const kelgame::message::PVPUserBaseData& info);
};

}  // namespace Games::LogicObject
