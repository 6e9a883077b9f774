/*
 * Shows the player's current mail whenever the window is enabled, and turns a reply into a
 * composer window addressed to the sender. OnEnable takes the mail from the player model, and
 * SendMail works from that held pointer.
 */
#include "screens/world/MailCheckController.h"

#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "player/MailInfo.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"

void MailCheckController::Messages(eng::MessageTable<MailCheckController>& t) {
  t.On(std::string(kSendMail), &MailCheckController::SendMail);
  t.On(std::string(kCancle), &MailCheckController::Cancle);
}

void MailCheckController::Start() { Root(); }

void MailCheckController::OnEnable() {
  mail = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->curMail;
  UiEdits::SetText(fromLabel, mail ? mail->from : std::string());
  UiEdits::SetText(contentLabel, mail ? mail->content : std::string());
}

void MailCheckController::SendMail() {
  const auto root = Root();
  if (!mail || !root) return;
  auto target = std::make_shared<UserFriend>();
  target->name = mail->from;
  target->guid = mail->friendId;
  // The root gets the addressee and the reply mode before it is told to open the composer.
  root->mailTarget = target;
  root->mailFromFriend = kMailReply;
  root->OnSendMailWindow();
}

void MailCheckController::Cancle() {
  if (const auto root = Root()) root->OnMailWindow();
}

// Looks the root up again while the reference is empty, so a button does not depend on Start
// having found it.
eng::Ref<MainUILogic> MailCheckController::Root() {
  if (!mainUILogic) mainUILogic = MainUILogic::Find("MailCheckController");
  return mainUILogic;
}
