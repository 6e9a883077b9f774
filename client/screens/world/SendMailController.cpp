/*
 * Runs the mail composer from opening to reply. OnEnable takes the addressee from MainUILogic,
 * Update mirrors the input into the label and the countdown, and SendMail checks the text before
 * handing it to the sender. The input field holds the real text; the labels are copies of it. A
 * good reply returns to the previous window, and a failed one leaves the text in place.
 */
#include "screens/world/SendMailController.h"

#include <cstdio>

#include "core/TextConvert.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MailTexts.h"

namespace {

// Both ends of the ideograph range are inclusive, while the last bound is the first value past
// ASCII.
constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr char16_t kLastIdeograph = 0x9FBF;
constexpr char16_t kFirstNonAscii = 0x80;

}  // namespace

void SendMailController::Messages(eng::MessageTable<SendMailController>& t) {
  t.On(std::string(kSendMail), &SendMailController::SendMail);
  t.On(std::string(kCancle), &SendMailController::Cancle);
}

// The addressee is read anew on each showing. With none set the label is blank and SendMail later
// stops without sending.
void SendMailController::OnEnable() {
  mainUILogic = MainUILogic::Find("SendMailController");
  target = mainUILogic ? mainUILogic->mailTarget : nullptr;
  UiEdits::SetText(targetLabel, target ? target->name : std::string());
}

// The input must be cleared along with the labels, or Update would copy the old text back at the
// next showing.
void SendMailController::OnDisable() {
  UiEdits::SetText(contentLabel, "");
  if (contentInput) contentInput->SetText("");
  UiEdits::SetText(targetLabel, "");
}

// Recomputed each frame from the input. With a maxLength of 50, 12 units leave 38 and 53 units
// show -3.
void SendMailController::Update() {
  const std::string text = contentInput ? contentInput->text() : std::string();
  UiEdits::SetText(contentLabel, text);
  UiEdits::SetText(restLabel, std::to_string(maxLength - MailTexts::Utf16Length(text)));
}

// Checks UTF-16 units one by one: 'a' (0061) passes as ASCII, U+4E2D as an ideograph, and U+00E9
// is forbidden. Characters beyond the basic plane arrive as surrogates, which are in no allowed
// group, so emoji are forbidden too. The check stops at the first forbidden unit, which is then
// the last code in the log line.
int32_t SendMailController::CompName(const std::string& text) {
  static const std::u16string symbols = TextConvert::Utf16FromUtf8(AllowedMailSymbols);
  // The characters checked, on one line.
  std::string checked = "Mail characters checked:";
  int32_t result = kAllowed;
  for (const char16_t c : TextConvert::Utf16FromUtf8(text)) {
    // A space, four hex digits and the terminator take 6 of the 8 bytes.
    char code[8];
    std::snprintf(code, sizeof(code), " %04X", static_cast<unsigned>(c));
    checked += code;
    const bool ideograph = c >= kFirstIdeograph && c <= kLastIdeograph;
    if (!ideograph && c >= kFirstNonAscii && symbols.find(c) == std::u16string::npos) {
      result = kForbidden;
      break;
    }
  }
  eng::Debug::Log(checked);
  return result;
}

// Empty text is caught first, because CompName would allow it.
void SendMailController::SendMail() {
  const std::string text = contentInput ? contentInput->text() : std::string();
  if (text.empty()) return BoxManager::showMessageByID(kEmptyPopup);
  if (CompName(text) == kForbidden)
    return BoxManager::showMessage(std::string(kForbiddenText), std::string(kForbiddenTitle));
  if (!target) return;
  card_net::NetworkSender::Instance().sendMail(
      [self = eng::Ref<SendMailController>(this)](bool ok) {
        if (self) self->OnSendMailDone(ok);
      },
      target->guid, text);
}

void SendMailController::OnSendMailDone(bool ok) {
  // Refused, the text stays for the player to send again or change.
  if (ok && mainUILogic) mainUILogic->backToPreviousWindow();
}

// The way back depends on where the composer was opened. For the friend detail, curFriend is set
// before the message goes out, so the window loads with this addressee.
void SendMailController::Cancle() {
  if (!mainUILogic) return;
  if (mainUILogic->mailFromFriend == kMailFromDetail) {
    Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->curFriend = mainUILogic->mailTarget;
    if (const auto go = mainUILogic->gameObject()) go->SendMessage(kLoadFriendInfoWindow);
    return;
  }
  mainUILogic->OnMailWindow();
}
