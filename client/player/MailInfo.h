#pragma once
#include <cstdint>
#include <string>

// One mail of the mail box.
class MailInfo {
 public:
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
};
