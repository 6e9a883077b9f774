#pragma once
#include <cstdint>
#include <string>

namespace kelgame::message {
class PBFriend;
}

// A player whose leader card may assist in the next fight.
class AssistFriend {
 public:
  std::string name;
  int64_t guid = 0;
  int32_t level = 0;
  bool isMyFriend = false;
  int32_t friendshipNum = 0;
  int64_t cardGuid = 0;
  int32_t cardTemplateId = 0;
  int32_t cardSkillId = 0;
  int32_t cardLevel = 0;
  int32_t cardAttTimes = 0;
  int32_t cardHpTimes = 0;
  int32_t cardSkillLevel = 0;

  AssistFriend() = default;
  explicit AssistFriend(const kelgame::message::PBFriend& info);
};
