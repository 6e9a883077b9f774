#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kelgame::message {
class PBMail;
}

// One mail of the mail box.
class MailInfo {
 public:
  static constexpr int32_t kFriendRequestType = 2;
  // A system mail carries goods; the client names its sender itself, whatever From says.
  static constexpr int32_t kSystemMailType = 3;
  static constexpr std::string_view kSystemSenderText = "System";

  std::string from;
  std::string content;
  int64_t mailId = 0;
  int32_t type = 0;
  int32_t level = 0;
  int64_t friendId = 0;
  int64_t fromTime = 0;
  int32_t itemType = 0;
  int32_t itemValue = 0;
  int32_t state = 0;
  int32_t iconId = 0;
  int64_t assistCardGuid = 0;
  int32_t assistCardTempletId = 0;
  int32_t assistCardSkillId = 0;
  int32_t assistCardLevel = 0;
  int32_t assistCardAttTimes = 0;
  int32_t assistCardHpTimes = 0;
  int32_t assistCardSkillLev = 0;

  MailInfo() = default;
  // Every field of the record but Last_online_hours.
  explicit MailInfo(const kelgame::message::PBMail& mail);
};
