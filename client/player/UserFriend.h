#pragma once
#include <cstdint>
#include <string>

namespace kelgame::message {
class PBFriend;
}

// One friend of the friend list, or the player a friend search found.
class UserFriend {
 public:
  std::string name;
  int64_t guid = 0;
  int32_t level = 0;
  int32_t lastOnlineHours = 0;
  bool canGivePower = false;
  bool canGetPower = false;
  int32_t acceptPowerDay = 0;
  int32_t givePowerDay = 0;
  int32_t cardTemplateId = 0;
  int32_t cardSkillLevel = 0;
  int32_t cardLevel = 0;
  int32_t cardAttTimes = 0;
  int32_t cardHpTimes = 0;

  UserFriend() = default;
  explicit UserFriend(const kelgame::message::PBFriend& info);
};
