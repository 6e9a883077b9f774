#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Limits.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIInput.h"
#include "ngui/UILabel.h"

class MainUILogic;
class UserFriend;

// The mail composer, window 13 of the main scene: a short text to MainUILogic::mailTarget,
// written from the friend detail (mailFromFriend 1) or as a reply from the mail reader (2).
// Counts down the characters left from the mail's bound (it may go below 0: the server refuses
// an over-long text and the composer keeps it), checks them and sends the input's text; a sent
// mail goes back to the window before, the back button to the detail or the mailbox.
class SendMailController : public eng::Script<SendMailController> {
 public:
  static constexpr std::string_view InputChild = "Input";
  static constexpr std::string_view ContentLabelChild = "Content";
  static constexpr std::string_view RestLabelChild = "Rest";
  static constexpr std::string_view TargetLabelChild = "Target";
  static constexpr std::string_view SendButtonChild = "SendButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view kSendMail = "SendMail";
  static constexpr std::string_view kCancle = "Cancle";
  static constexpr std::string_view kLoadFriendInfoWindow = "LoadFriendInfoWindow";

  // Besides ideographs and ASCII, the marks a mail may hold (35 characters).
  static constexpr std::string_view AllowedMailSymbols =
      "\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\u2026\u2014\uFF5E\u00B7\u201C\u201D\u2018\u2019\uFF08"
      "\uFF09\u3010\u3011\u300A\u300B\u3008\u3009\u300C\u300D\u300E\u300F\uFF0B\uFF0D\uFF1D\uFF05\uFFE5\u00D7"
      "\u3000";
  static constexpr int32_t kForbidden = 2;
  static constexpr int32_t kAllowed = 3;
  static constexpr int32_t kEmptyPopup = 58;
  static constexpr std::string_view kForbiddenText = "Unusable characters!";
  static constexpr std::string_view kForbiddenTitle = "Mail";
  static constexpr int32_t kMailFromDetail = 1;

  eng::Ref<MainUILogic> mainUILogic;
  std::shared_ptr<UserFriend> target;
  eng::Ref<UIInput> contentInput;
  eng::Ref<UILabel> contentLabel;
  eng::Ref<UILabel> restLabel;
  eng::Ref<UILabel> targetLabel;
  int32_t maxLength = base::Limits::kMailChars;

  static void Messages(eng::MessageTable<SendMailController>& t);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void SendMail();
  // kForbidden when a character is neither an ideograph (U+4E00..U+9FBF), ASCII, nor one of
  // AllowedMailSymbols; else kAllowed.
  static int32_t CompName(const std::string& text);
  void OnSendMailDone(bool ok);
  void Cancle();
};
