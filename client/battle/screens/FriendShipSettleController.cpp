/*
 * Shows the friend who assisted in the finished fight, offers to add them and leads on to the next
 * window. Enabling the window reads the friend, the fight's outcome and the tutorial step afresh.
 * The continue button and an accepted friend request share one exit, ReturnToPVEBossList, which
 * gets a route from NextWindowAfterFight and turns it into messages to the scene root and the
 * bottom bar. Those messages require no receiver, so a missing root or bar leaves them without
 * effect.
 */
#include "battle/screens/FriendShipSettleController.h"

#include <string>

#include "battle/BattleRoundData.h"
#include "battle/screens/AfterFightRoute.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideManager.h"

namespace {

using UiEdits::SetText;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

template <size_t N>
void SetSprite(const eng::Ref<UISprite>& sprite, const std::array<std::string, N>& names, int32_t index) {
  if (!sprite) return;
  // The index is used as it is, from 0 to N - 1: with six names, 5 picks the last and 6 is logged,
  // leaving the sprite as it was.
  if (index < 0 || index >= static_cast<int32_t>(N)) {
    eng::Debug::LogError("Friendship window: no sprite for " + std::to_string(index));
    return;
  }
  sprite->SetSpriteName(names[static_cast<size_t>(index)]);
  // Takes the widget's size from the sprite just named, so it has to follow SetSpriteName.
  sprite->MakePixelPerfect();
}

int32_t GuideStep() {
  const auto guide = GuideManager::get_Instance();
  // Without a manager the tutorial counts as over, so a match with the step tested below also
  // means there is an instance to call.
  return guide ? guide->guideStep : GuideManager::GUIDE_END;
}

bool Won() {
  // Missing fight data counts as not won.
  const auto& fight = Obj_MyselfPlayer::GetMe()->battleRoundData;
  return fight && fight->isWin;
}

void SendToBar(std::string_view message) {
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(message, {}, eng::SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void FriendShipSettleController::Messages(eng::MessageTable<FriendShipSettleController>& t) {
  t.On(std::string(kAddFriend), &FriendShipSettleController::AddFriend);
  t.On(std::string(kReturnToPVEBossList), &FriendShipSettleController::ReturnToPVEBossList);
  t.On(std::string(kReturnToMainUI), &FriendShipSettleController::ReturnToMainUI);
}

void FriendShipSettleController::OnEnable() {
  mainUIObject = MainUILogic::FindRoot("FriendShipSettleController");
  auto* me = Obj_MyselfPlayer::GetMe();
  assistFriend = me->curAssistFriend;
  if (assistFriend) {
    // Button and mark exclude each other: a friend shows the mark, a stranger the button.
    if (addFriendButton) addFriendButton->SetActive(!assistFriend->isMyFriend);
    if (friendMark) friendMark->SetActive(assistFriend->isMyFriend);
    SetText(nameLabel, assistFriend->name);
    // Without a Card row the star, element and body keep their earlier look, but the level and
    // friendship texts below are still set.
    if (const auto* card = TableManager::GetCardByID(assistFriend->cardTemplateId)) {
      SetSprite(starSprite, UserCardItem::cardLargeFrameNames, card->get_Star());
      SetSprite(elementSprite, UserCardItem::attributeIconNames, card->get_Element());
      AtlasManager::get_Instance()->setBodyByTempletID(bodyTexture, assistFriend->cardTemplateId);
    } else {
      eng::Debug::LogError("Friendship window: no Card row " + std::to_string(assistFriend->cardTemplateId));
    }
    SetText(levelLabel, std::to_string(assistFriend->cardLevel));
    SetText(friendshipGainLabel, Won() ? std::to_string(assistFriend->friendshipNum) : std::string(kLostGainText));
    // The stored total is shown as it stands; the gain above is not added to it here.
    SetText(friendshipTotalLabel, std::to_string(me->fpoint));
  }
  if (GuideStep() == GuideManager::GUIDE_COPY1_2_END) GuideManager::get_Instance()->checkGuideState(kGuideSub);
}

void FriendShipSettleController::AddFriend() {
  auto& sender = card_net::NetworkSender::Instance();
  if (!assistFriend) {
    eng::Debug::LogError("Friendship window: no assist friend to ask");
    return;
  }
  // The tutorial moves on with the tap, before the request goes out, so it does not depend on the
  // answer.
  if (GuideStep() == GuideManager::GUIDE_COPY1_2_END) GuideCopy1_2_End::get_Instance()->NextStep();
  sender.ADDFriend(
      [self = eng::Ref<FriendShipSettleController>(this)](bool ok) {
        if (self) self->addFriendDone(ok);
      },
      assistFriend->guid);
}

void FriendShipSettleController::addFriendDone(bool ok) {
  // Refused or unanswered, the window stays under the pop-up that says so; continue leads on.
  if (ok) ReturnToPVEBossList();
}

void FriendShipSettleController::ReturnToMainUI() {
  SendToRoot(MainUILogic::kReturnToMainUI);
  SendToBar(MainUILogic::kShowBottomBar);
}

void FriendShipSettleController::ReturnToPVEBossList() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // The route is worked out before FinishedStep is called, so it rests on the tutorial step as it
  // stood when the player left.
  const AfterFightRoute route = NextWindowAfterFight(*me, GuideStep(), Won());
  if (route.finishGuideStep) GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_COPY1_3_END);
  // For the main window the flag settles the order: unset, ReturnToMainUI messages the root and
  // then shows the bar; set, the bar comes first and the switch follows. For the other windows an
  // unset flag means the bar gets no message from here.
  if (!route.showBottomBar && route.window == AfterFightRoute::Window::Main) {
    ReturnToMainUI();
    return;
  }
  if (route.showBottomBar) SendToBar(MainUILogic::kShowBottomBar);
  // Set before the switch so that the window opened next finds the new chapter; an empty one keeps
  // the current chapter.
  if (route.newChapter) me->curMainCopy = route.newChapter;
  switch (route.window) {
    case AfterFightRoute::Window::Main: SendToRoot(MainUILogic::kReturnToMainUI); break;
    case AfterFightRoute::Window::BattleFail: SendToRoot(MainUILogic::konBattleFailWindow); break;
    case AfterFightRoute::Window::PveSceneList: SendToRoot(MainUILogic::kLoadPveSceneList); break;
    case AfterFightRoute::Window::PveBossList: SendToRoot(MainUILogic::kLoadPveBossList); break;
  }
}

void FriendShipSettleController::SendToRoot(std::string_view message) const {
  if (mainUIObject) mainUIObject->SendMessage(message, {}, eng::SendMessageOptions::DontRequireReceiver);
}
