#pragma once
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"

class MailInfo;
class MainUILogic;

// The mail reader, window 14 of the main scene: Obj_MyselfPlayer::curMail's sender and text,
// with a reply (the composer, window 13, addressed to the sender) and a way back to the
// mailbox. Without a mail to show it shows nothing.
class MailCheckController : public eng::Script<MailCheckController> {
 public:
  static constexpr std::string_view FromLabelChild = "From";
  static constexpr std::string_view ContentLabelChild = "Content";
  static constexpr std::string_view ReplyButtonChild = "ReplyButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view kSendMail = "SendMail";
  static constexpr std::string_view kCancle = "Cancle";
  // MainUILogic::mailFromFriend for a reply.
  static constexpr int32_t kMailReply = 2;

  std::shared_ptr<MailInfo> mail;
  eng::Ref<UILabel> fromLabel;
  eng::Ref<UILabel> contentLabel;
  eng::Ref<MainUILogic> mainUILogic;

  static void Messages(eng::MessageTable<MailCheckController>& t);

  void Start() override;
  void OnEnable() override;
  void SendMail();
  void Cancle();

 private:
  eng::Ref<MainUILogic> Root();
};
