/*
 * Runs the friend search from the typed text to the friend request. SearchFriend sorts the text
 * into a local refusal, a command or an id request; the reply then rebuilds the single result item
 * from the player model's searchFriend, and the item's buttons read that same field again when
 * pressed. The network callbacks hold a reference to this controller and test it first, since a
 * reply can arrive after the window is gone. Changes of window leave as messages to the scene
 * root.
 */
#include "screens/world/FriendAddController.h"

#include <charconv>

#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/FriendController.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

}  // namespace

void FriendAddController::Messages(eng::MessageTable<FriendAddController>& t) {
  t.On(std::string(kSearchFriend), &FriendAddController::SearchFriend);
  t.On(std::string(kBackToPreviousWindow), &FriendAddController::backToPreviousWindow);
}

void FriendAddController::Start() { sceneRoot = MainUILogic::FindRoot("FriendAddController"); }

void FriendAddController::OnEnable() { showWindows(); }

void FriendAddController::OnDisable() { clearItems(); }

void FriendAddController::showWindows() {
  const auto* me = Obj_MyselfPlayer::GetMe();
  UiEdits::SetText(ownIdLabel, std::to_string(me->accountID));
  candidates.clear();
  candidateCount = static_cast<int32_t>(candidates.size());
  friendMax = me->friendNumMax;
  UiEdits::SetText(countLabel, std::to_string(candidateCount) + kSeparator + std::to_string(friendMax));
  page = 1;
  // Rounds up, with at least one page: 0 and 20 candidates give 1 page, 21 give (21 + 19) / 20 =
  // 2.
  pageCount = candidateCount >= kPageSize ? (candidateCount + kPageSize - 1) / kPageSize : 1;
  UiEdits::SetText(pageLabel, std::to_string(page) + kSeparator + std::to_string(pageCount));
  UiEdits::Reposition(grid);
}

void FriendAddController::clearItems() {
  for (const auto& item : items) {
    if (!item) continue;
    // Detached before the destroy, so that the grid no longer holds the old item when
    // SearchFriendDone repositions it within the same call.
    item->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(item);
  }
  items.clear();
}

bool FriendAddController::CompID(const std::string& text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<int64_t> FriendAddController::SearchIdOf(const std::string& text) {
  // The digit check has to come before the parse, because from_chars accepts a leading minus and
  // would read "-5" as an id.
  if (text.empty() || !CompID(text)) return std::nullopt;
  int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // A value past the range is reported as an error, not wrapped: 9223372036854775807 still passes,
  // 9223372036854775808 does not.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

void FriendAddController::SearchFriend() {
  // Counted before the checks, so refused searches are included.
  PlayerPrefsX::CountUsage(kSearchUsage);
  const std::string text = input ? input->text() : std::string();
  // Needs a test of its own: CompID accepts the empty text, which would otherwise end in the
  // no-such-player pop-up further down.
  if (text.empty()) return BoxManager::showMessageByID(kEmptyPopup);
  if (text == std::to_string(Obj_MyselfPlayer::GetMe()->accountID)) return BoxManager::showMessageByID(kOwnIdPopup);
  const auto self = eng::Ref<FriendAddController>(this);
  // The marker counts anywhere in the text, not just at its start. This test must precede the
  // digit check, which would refuse every command.
  if (text.find(GMCommandMarker) != std::string::npos) {
    card_net::NetworkSender::Instance().GMCommand(
        [self](bool ok) {
          if (self) self->GMCommandDone(ok);
        },
        text);
    return;
  }
  if (!CompID(text)) return BoxManager::showMessageByID(kNotAnIdPopup);
  // Digits beyond the 64-bit range are an id no player has: the server's answer for any other
  // id nobody has, without asking it.
  const auto id = SearchIdOf(text);
  if (!id) return BoxManager::showMessageByID(kNoSuchPlayerPopup);
  card_net::NetworkSender::Instance().SearchFriendsList(
      [self](bool ok) {
        if (self) self->SearchFriendDone(ok);
      },
      *id);
}

void FriendAddController::SearchFriendDone(bool ok) {
  clearItems();
  // Refused (no such player) or unanswered: no result, rather than the last search's.
  if (!ok) return;
  const auto f = Obj_MyselfPlayer::GetMe()->searchFriend;
  if (!f || !grid) return;
  auto item = ResourceManager::get_Instance()->loadWidget(std::string(kResultWidgetName));
  if (!item) return;
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemDepth});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  // The name carries the guid, but the click handlers of this window go by searchFriend instead.
  item->SetName(std::to_string(f->guid));
  if (const auto add = UiEdits::ChildOf(item, ItemAddButtonChild))
    UIEventListener::Get(add)->onClick += eng::Bind(this, &FriendAddController::friendAdd);
  using L = FriendController;
  if (const auto picture =
          UiEdits::ChildOf(item, std::string(L::ItemCardHolderChild) + "/" + std::string(L::ItemCardButtonChild)))
    UIEventListener::Get(picture)->onClick += eng::Bind(this, &FriendAddController::ShowCardInfo);
  FriendItemLook::ShowCard(item, f->cardTemplateId);
  UiEdits::SetText(item, L::ItemCardLevelChild, std::to_string(f->cardLevel));
  UiEdits::SetText(item, L::ItemNameChild, f->name);
  UiEdits::SetText(item, L::ItemLevelChild, std::to_string(f->level));
  FriendItemLook::ShowOnline(item, f->lastOnlineHours, kOnlinePrefix, false);
  items.push_back(item);
  UiEdits::Reposition(grid);
}

// A command's outcome changes nothing here; a result item from an earlier search stays as well.
void FriendAddController::GMCommandDone(bool) {}

void FriendAddController::ShowCardInfo(eng::Ref<eng::GameObject>) {
  if (const auto f = Obj_MyselfPlayer::GetMe()->searchFriend) BoxManager::showCardInfoMessage(*f);
}

// The button argument is not needed, as there is at most one result. The player is read at the
// moment of the press, and nothing is sent if searchFriend is empty by then.
void FriendAddController::friendAdd(eng::Ref<eng::GameObject>) {
  PlayerPrefsX::CountUsage(kAddUsage);
  const auto f = Obj_MyselfPlayer::GetMe()->searchFriend;
  if (!f) return;
  card_net::NetworkSender::Instance().ADDFriend(
      [self = eng::Ref<FriendAddController>(this)](bool ok) {
        if (self) self->friendAddDone(ok);
      },
      f->guid);
}

void FriendAddController::friendAddDone(bool ok) {
  // Refused, the window stays with its pop-up; the player may try another.
  if (ok) Send(kBackToPreviousWindow);
}

// The back button asks the root for the friend window, whereas a successful add sends it
// backToPreviousWindow.
void FriendAddController::backToPreviousWindow() { Send(kOnFriendWindow); }

void FriendAddController::Send(std::string_view message) {
  // Looked up again when Start has not run yet or found no root; the message is dropped only if
  // there is still none.
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("FriendAddController");
  if (sceneRoot) sceneRoot->SendMessage(message);
}
