/*
 * Shows the friend that Obj_MyselfPlayer::curFriend holds when the window is enabled, so the
 * opener has to set it first. OnEnable copies the pointer to friendInfo, and the button handlers
 * work from that copy because OnDisable clears curFriend. Each request goes to NetworkSender with
 * a callback that hands the answer to the matching Done method, which changes the window only on
 * success. Leaving the window and opening the composer both go through the scene root.
 */
#include "screens/world/FriendInfoController.h"

#include "core/roots/AtlasManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "player/UserFriend.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// Gives an empty string for an index outside the array instead of reading past it. With N = 5, 0
// to 4 give a name while -1 and 5 give the empty string.
template <size_t N>
std::string Entry(const std::array<std::string, N>& names, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(N) ? names[static_cast<size_t>(index)] : std::string();
}

}  // namespace

void FriendInfoController::Messages(eng::MessageTable<FriendInfoController>& t) {
  t.On(std::string(kSendPower), &FriendInfoController::SendPower);
  t.On(std::string(kReceivePower), &FriendInfoController::ReceivePower);
  t.On(std::string(kDeleteFriend), &FriendInfoController::DeleteFriend);
  t.On(std::string(kOnSendMailWindow), &FriendInfoController::OnSendMailWindow);
  t.On(std::string(kBackToPreviousWindow), &FriendInfoController::backToPreviousWindow);
}

void FriendInfoController::Start() { sceneRoot = MainUILogic::FindRoot("FriendInfoController"); }

void FriendInfoController::OnEnable() {
  const auto f = Obj_MyselfPlayer::GetMe()->curFriend;
  if (!f) return;
  friendInfo = f;
  UiEdits::SetText(nameLabel, f->name);
  UiEdits::SetText(idLabel, std::string(kIdPrefix) + std::to_string(f->guid));
  SetEnabled(giveButton, f->canGivePower);
  // The caption follows the same flag as the button's state, so a disabled button reads as already
  // sent.
  UiEdits::SetText(giveButton, GiveButtonLabelChild, std::string(f->canGivePower ? kSendText : kSentText));
  if (cardTexture) AtlasManager::get_Instance()->setBodyByTempletID(cardTexture, f->cardTemplateId);
  UiEdits::SetText(gameObject(), LevelLabelChild, std::to_string(f->level));
  UiEdits::SetText(gameObject(), CardLevelLabelChild, std::to_string(f->cardLevel));
  // A template id without a table row gives null; the -1 passed below then makes Entry return an
  // empty sprite name.
  const auto* card = TableManager::GetCardByID(f->cardTemplateId);
  if (frameSprite) frameSprite->SetSpriteName(Entry(UserCardItem::cardLargeFrameNames, card ? card->get_Star() : -1));
  if (elementSprite) {
    elementSprite->SetSpriteName(Entry(UserCardItem::attributeIconNames, card ? card->get_Element() : -1));
    // Has to follow SetSpriteName, since the size is taken from the sprite now set.
    elementSprite->MakePixelPerfect();
  }
  SetEnabled(getButton, f->canGetPower);
}

void FriendInfoController::OnDisable() { Obj_MyselfPlayer::GetMe()->curFriend = nullptr; }

void FriendInfoController::SendPower() {
  if (!friendInfo) return;
  // The callback tests self when the answer arrives, so a controller that is gone by then is not
  // called.
  card_net::NetworkSender::Instance().giveFriendPower(
      [self = eng::Ref<FriendInfoController>(this)](bool ok) {
        if (self) self->SendPowerDone(ok);
      },
      friendInfo->guid);
}

void FriendInfoController::SendPowerDone(bool ok) {
  if (!ok) return;
  SetEnabled(giveButton, false);
  UiEdits::SetText(giveButton, GiveButtonLabelChild, std::string(kSentText));
}

void FriendInfoController::ReceivePower() {
  if (!friendInfo) return;
  card_net::NetworkSender::Instance().getFriendPower(
      [self = eng::Ref<FriendInfoController>(this)](bool ok) {
        if (self) self->ReceivePowerDone(ok);
      },
      friendInfo->guid);
}

void FriendInfoController::ReceivePowerDone(bool ok) {
  if (ok) SetEnabled(getButton, false);
}

void FriendInfoController::DeleteFriend() {
  if (!friendInfo) return;
  // The pop-up is shown before its Yes button is asked for. The request is sent only from the
  // handler bound here, so without that button nothing is deleted.
  BoxManager::showMessageByID(kDeleteConfirmPopup);
  if (auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick += eng::Bind(this, &FriendInfoController::DeleteFriendConfirm);
}

void FriendInfoController::DeleteFriendConfirm(eng::Ref<eng::GameObject>) {
  if (!friendInfo) return;
  card_net::NetworkSender::Instance().deleteFriend(
      [self = eng::Ref<FriendInfoController>(this)](bool ok) {
        if (self) self->DeleteFriendDone(ok);
      },
      friendInfo->guid);
}

void FriendInfoController::DeleteFriendDone(bool ok) {
  // Refused, the friend stays and so does the window with its pop-up.
  if (ok) Send(kOnFriendWindow);
}

void FriendInfoController::OnSendMailWindow() {
  if (!friendInfo) return;
  // Looked up again here in case Start has not run or found no root.
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("FriendInfoController");
  auto root = sceneRoot ? sceneRoot->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  if (!root) return;
  // The composer's source and target are set before the window is opened, and the call is made
  // directly on the component because a bare message could not carry them.
  root->mailFromFriend = kMailFromDetail;
  root->mailTarget = friendInfo;
  root->OnSendMailWindow();
}

void FriendInfoController::backToPreviousWindow() { Send(kOnFriendWindow); }

void FriendInfoController::Send(std::string_view message) {
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("FriendInfoController");
  if (sceneRoot) sceneRoot->SendMessage(message);
}

// Does nothing for a null button or for one without a UIImageButton, so callers need not check.
void FriendInfoController::SetEnabled(const eng::Ref<eng::GameObject>& button, bool on) {
  if (auto image = button ? button->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>()) image->set_isEnabled(on);
}
