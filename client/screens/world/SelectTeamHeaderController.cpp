/*
 * Lists the player's cards so that one can be made the team's leader, and offers only those whose
 * cost fits the leadership limit. OnEnable takes the card list and the cost figures, then starts
 * the pages; ShowCardItem judges each row by those figures. A tap changes the team in the player's
 * data, sends all its slots to the server, and on the answer asks the scene root to return to the
 * main interface. Rows are pooled and go back when a drag finishes or the window is disabled.
 */
#include "screens/world/SelectTeamHeaderController.h"

#include "base/Ranges.h"
#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "protocol/net/NetworkSender.h"
#include "tutorial/GuideManager.h"

namespace {

using UiEdits::Reposition;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;

}  // namespace

void SelectTeamHeaderController::Messages(eng::MessageTable<SelectTeamHeaderController>& t) {
  t.On(std::string(kReturnToMainUI), &SelectTeamHeaderController::ReturnToMainUI);
  t.On(std::string(kOnResetPanel), &SelectTeamHeaderController::OnResetPanel);
  t.On(std::string(MainUILogic::kRedrawCardList), &SelectTeamHeaderController::RedrawCardList);
}

void SelectTeamHeaderController::FindRoot() { sceneRoot = MainUILogic::FindRoot("SelectTeamHeaderController"); }

void SelectTeamHeaderController::Start() { FindRoot(); }

void SelectTeamHeaderController::OnEnable() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Points at the player's own list, not a copy. OnDisable clears it, and CalculateShowItems then
  // falls back to the bag.
  sourceCards = &me->cardBagList;
  shownCards.clear();
  if (bagCountLabel)
    bagCountLabel->SetText(std::to_string(me->cardBagList.size()) + kSeparator + std::to_string(me->bagMax));
  if (grid) {
    const auto items = grid->transform();
    // Going from the last child down keeps the remaining indices valid should a child leave the
    // list as it is destroyed.
    for (int i = items->childCount() - 1; i >= 0; --i) eng::Object::Destroy(items->GetChild(i)->gameObject());
    Reposition(grid);
    grid->SetActive(true);
  }
  totalCost = TeamCards::TeamCost(*sourceCards, me->teamCards);
  // Taken here, not only when the leader's row is built, so that every page prices alike.
  const auto leader = TeamCards::Find(*sourceCards, me->teamCards[0]);
  leaderCost = leader ? TeamCards::CostOf(*leader) : 0;
  costLimit = me->leadership;
  // The total, the leader's cost and the limit must be set before the pages start, since
  // ShowCardItem prices its rows with them.
  TeamListRow::StartPages(*this);
  Reposition(grid);
  if (scrollBar) scrollBar->SetValue(0.0f);
}

void SelectTeamHeaderController::OnDisable() {
  resetItems();
  sourceCards = nullptr;
}

void SelectTeamHeaderController::Update() { FreashScroll(); }

// At either end of the list a drag hardly moves it, so the page swipe reads as a swipe.
void SelectTeamHeaderController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

std::vector<SelectTeamHeaderController::CardPtr> SelectTeamHeaderController::CalculateShowItems() {
  auto* me = Obj_MyselfPlayer::GetMe();
  shownCards = TeamCards::ShownOrder(sourceCards ? *sourceCards : me->cardBagList, me->teamCards);
  return shownCards;
}

int32_t SelectTeamHeaderController::CompareTo(const UserCardItem& a, const UserCardItem& b) {
  return TeamCards::Compare(a, b);
}

void SelectTeamHeaderController::ShowCardItem(CardPtr card) {
  if (!card) return;
  const auto item = TeamListRow::Take(itemPrefabName, grid, transform(), shownItems);
  if (!item) return;
  auto listener = UIEventListener::Get(item);
  // A reused row may still hold this handler. Removing it first keeps the leader's row and rows
  // over the limit inert, and keeps a fitting row from calling SelectHeader twice for one tap.
  listener->onClick -= eng::Bind(this, &SelectTeamHeaderController::SelectHeader);
  const auto& team = Obj_MyselfPlayer::GetMe()->teamCards;
  // The card that already leads is shown as chosen and gets no tap handler; it also returns before
  // the guide's row is picked.
  if (card->cardGuid == team[0]) {
    SetHeaderItem(item, *card, true);
    TeamListRow::SetMark(item, true, TeamListRow::kLeaderMark, -2.0f);
    TeamListRow::SetCheckEnabled(item, true);
    TeamListRow::SetState(item, true, false);
    TeamListRow::SetCheckEnabled(item, false);
    return;
  }
  TeamListRow::SetMark(item, false, TeamListRow::kLeaderMark, -2.0f);
  TeamListRow::SetCheckEnabled(item, true);
  const bool member = TeamCards::InTeam(team, card->cardGuid);
  // The present leader's cost is taken out and the card's added, unless it is a member and so
  // already counted. With a total of 50 and a leader of 12, an outsider costing 15 gives 53 and a
  // member gives 38. The saturating steps stop at the range's ends instead of wrapping.
  const int32_t after =
      base::SaturatingAdd(base::SaturatingSub(totalCost, leaderCost), member ? 0 : TeamCards::CostOf(*card));
  // A team that costs exactly the limit still fits.
  if (after > costLimit) {
    SetHeaderItem(item, *card, false);
    TeamListRow::SetState(item, false, false);
    TeamListRow::SetCheckEnabled(item, false);
  } else {
    listener->onClick += eng::Bind(this, &SelectTeamHeaderController::SelectHeader);
    SetHeaderItem(item, *card, true);
    TeamListRow::SetState(item, false, true);
  }
  // Only the first row built after the leader's check while the mark is 0 is kept for the guide,
  // whether it fits or not; -1 stops later rows from replacing it.
  if (guideItemTaken == 0) {
    guideItem = item;
    guideItemTaken = -1;
  }
}

void SelectTeamHeaderController::SetHeaderItem(const eng::Ref<eng::GameObject>& item, const UserCardItem& card,
                                               bool fits) {
  TeamListRow::FillWithPicture(item, card, fits, TeamListRow::Extra::LeaderSkill,
                               eng::Bind(this, &SelectTeamHeaderController::cardInfo));
}

void SelectTeamHeaderController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

void SelectTeamHeaderController::resetItems() { TeamListRow::GiveBack(shownItems, itemPrefabName); }

void SelectTeamHeaderController::SelectHeader(eng::Ref<eng::GameObject> item) {
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto id = ObjectNames::IdOf(item);
  // Ends without a change when the row's name holds no id or the card is no longer in the bag.
  if (!id || !TeamCards::Find(me->cardBagList, *id)) return;
  TeamCards::MakeLeader(me->teamCards, *id);
  me->RefreshBattleArray();
  eng::Debug::Log("SelectTeamHeaderController: card " + std::to_string(*id) + " leads the team; storing it");
  // The request takes every slot in order, not just the new leader, so it is filled after
  // MakeLeader has changed the team.
  const std::vector<int64_t> slots(me->teamCards.begin(), me->teamCards.end());
  card_net::NetworkSender::Instance().sendChangeMember(
      [self = eng::Ref<SelectTeamHeaderController>(this)](bool ok) {
        if (self) self->SelectHeaderDone(ok);
      },
      slots);
  eng::Debug::Log("SelectTeamHeaderController: the team request is sent");
}

void SelectTeamHeaderController::SelectHeaderDone(bool ok) {
  // Without success the window stays open and no return is sent.
  if (!ok) return;
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_LEADER)
    recFinishStep(true);
  else
    SendReturn();
  // The team tab shows the server's team, which the reply put back; the box says why.
  if (Obj_MyselfPlayer::GetMe()->teamChangeRefused) BoxManager::showMessageByID(TeamCards::kRefusedPopup);
}

void SelectTeamHeaderController::recFinishStep(bool) { SendReturn(); }

// Looks the root up again if Start found none or has not run yet. The message carries this
// window's object, unlike the one ReturnToMainUI sends.
void SelectTeamHeaderController::SendReturn() {
  if (!sceneRoot) FindRoot();
  if (sceneRoot) sceneRoot->SendMessage(kReturnToMainUI, gameObject());
}

void SelectTeamHeaderController::cardInfo(eng::Ref<eng::GameObject> picture) { TeamListRow::ShowCardInfo(picture); }

// Handles the message of the same name sent to this window and passes it on to the scene root
// without an argument.
void SelectTeamHeaderController::ReturnToMainUI() {
  if (!sceneRoot) FindRoot();
  if (sceneRoot) sceneRoot->SendMessage(kReturnToMainUI);
}

// Does nothing unless the page component sits on this same object.
void SelectTeamHeaderController::RedrawCardList() {
  if (auto page = GetComponent<BagItemsPage>()) page->Reset();
}

void SelectTeamHeaderController::OnResetPanel() {
  if (scrollBar) scrollBar->SetValue(0.0f);
}

void SelectTeamHeaderController::SetPanelListEnable(bool on) {
  if (dragPanel) dragPanel->SetEnabled(on);
}
