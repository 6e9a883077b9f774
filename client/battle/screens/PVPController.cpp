/*
 * Fills the ranked-fight window from the player's own data and the opponent list the server sends.
 * Opening the window requests the list; the reply callback draws the player's standing, adds one
 * pooled item per entry and refreshes the layout. Each item carries its entry's guid as object
 * name, and the click handlers on its buttons read that name back to find the entry in
 * Obj_MyselfPlayer. Closing the window returns the items to the pool, so the next reply starts
 * from an empty list. Navigation leaves as messages to the main scene's root object.
 */
#include "battle/screens/PVPController.h"

#include <memory>
#include <optional>
#include <string>

#include "core/ObjectNames.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardFrames.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PVPPlayerInfo.h"
#include "player/TeamCards.h"
#include "protocol/net/NetworkSender.h"
#include "tables/PvpTableWalk.h"
#include "tables/TableManager.h"

namespace {

using UiEdits::ChildOf;
using UiEdits::SetText;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::PVPPlayerInfo;
using Games::LogicObject::UserCardItem;
using QvGame::Table::PvpTableWalk;
using QvGame::Table::TableManager;

// The head icon of the template's Appearance row; the sprite is left as it is without one.
void SetHead(const eng::Ref<UISprite>& head, int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  const auto* appearance = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  if (head && appearance) AtlasManager::get_Instance()->setHeadName(head, appearance->get_HeadIcon());
}

// The one click handler of a button.
template <class F>
void OnlyOnClick(const eng::Ref<eng::GameObject>& button, F handler) {
  if (!button) return;
  auto listener = UIEventListener::Get(button);
  // A pooled item may still hold the handler of an earlier use, and the hero button is bound again
  // on every reply. Clearing first keeps one click from running a handler twice.
  listener->onClick.Clear();
  listener->onClick += handler;
}

// Slot 0 of teamCards holds the guid of the leader's card. The result can be null, so callers test
// it before use.
Obj_MyselfPlayer::Ptr<UserCardItem> OwnLeader() {
  auto* me = Obj_MyselfPlayer::GetMe();
  return me->GetUserCardByGUID(me->teamCards[0]);
}

void ShowOwnLeaderInfo() {
  if (auto leader = OwnLeader()) BoxManager::showCardInfoMessage(leader);
}

}  // namespace

// The window's back and shop buttons are built with these same names and send them to the window
// root, where this script sits.
void PVPController::Messages(eng::MessageTable<PVPController>& t) {
  t.On(std::string(kReturnToMainUI), &PVPController::ReturnToMainUI);
  t.On(std::string(kOnShowScoreShop), &PVPController::OnShowScoreShop);
}

// A smaller number is a better rank, and only better ranks qualify. Own rank 20 may challenge 11
// to 19 but not 10; own rank 12 may challenge 7 to 11. At own rank 16 both rules would give 11 to
// 15, so the switch leaves no jump. Near the top the lower bound drops below 1 and excludes
// nobody: rank 3 may challenge 1 and 2.
bool PVPController::CanChallenge(int32_t ownRank, int32_t rank) {
  if (rank >= ownRank) return false;
  return ownRank >= kFarRank ? rank > kTopRanks : rank >= ownRank - kReach;
}

void PVPController::Awake() {
  selfTransform = transform();
  uiRoot = MainUILogic::FindRoot("PVPController");
  items.clear();
}

void PVPController::OnEnable() {
  // Both parts stay hidden until the reply, so figures from the last opening do not show while the
  // request is in flight.
  if (shopButton) shopButton->SetActive(false);
  if (heroInfoPanel) heroInfoPanel->SetActive(false);
  // The flag outlives this window: OnDisable leaves it set, and the assist picker's OnEnable puts
  // it back to false.
  Obj_MyselfPlayer::GetMe()->isPVPMode = true;
  SendGetPvPPlayerList();
}

void PVPController::OnDisable() {
  for (const auto& item : items) {
    if (!item) continue;
    if (const auto challenge = ChildOf(item, ItemChallengeButtonChild)) challenge->SetActive(false);
    // The pool is addressed by widget name, so this must be the name ShowItem passed to
    // GetListItem.
    CardListItemPool::get_Instance()->DestroyItemAndPushToPool(item, itemWidgetName);
  }
  items.clear();
}

void PVPController::SendGetPvPPlayerList() {
  // The reply may come after this controller is gone; the captured reference then tests false and
  // the reply is dropped.
  card_net::NetworkSender::Instance().GetPvPPlayerInfoList([self = eng::Ref<PVPController>(this)](bool ok) {
    if (self) self->RecallGetListFun(ok);
  });
}

int32_t PVPController::GetOccupyScoreByRank(int32_t rank) { return PvpTableWalk::ScoreOfRank(rank); }

bool PVPController::IsCanGetPvPShopItem() { return PvpTableWalk::AnyAffordable(Obj_MyselfPlayer::GetMe()->pvpScore); }

void PVPController::FreshheroInfo() {
  if (heroInfoPanel) heroInfoPanel->SetActive(true);
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto leader = OwnLeader();
  if (leader) {
    SetHead(leaderHeadSprite, leader->templateID);
    // The frame sprites are siblings of the head, so CardFrames gets the head's parent object.
    if (const auto parent = leaderHeadSprite ? leaderHeadSprite->transform()->parent() : eng::Ref<eng::Transform>())
      CardFrames::Show(parent->gameObject(), leader->templateID);
  } else {
    // Without an owned leader the head keeps its picture and the level label below is blanked; the
    // other labels do not depend on the card.
    eng::Debug::LogError("PVPController: the team's leader " + std::to_string(me->teamCards[0]) + " is not owned");
  }
  SetText(rankLabel, std::to_string(me->pvpRank));
  SetText(fightValueLabel, std::to_string(me->GetFightValue()));
  SetText(nameLabel, me->accountName);
  SetText(scoreLabel, std::to_string(GetOccupyScoreByRank(me->pvpRank)));
  SetText(timesLabel, std::to_string(me->pvpTimes));
  SetText(leaderLevelLabel, leader ? std::to_string(leader->level) : std::string());
  OnlyOnClick(ChildOf(gameObject(), HeroInfoButtonChild), eng::Bind(this, &PVPController::ShowHeroCardInfo));
}

// Takes the same path whether the request succeeded or not: it shows what Obj_MyselfPlayer holds
// now. Items are appended, so it relies on OnDisable having emptied the list since the last reply.
void PVPController::RecallGetListFun(bool) {
  FreshheroInfo();
  if (shopButton) shopButton->SetActive(IsCanGetPvPShopItem());
  const auto* me = Obj_MyselfPlayer::GetMe();
  // An absent list reads as empty.
  if (me->pvpPlayerInfoList)
    for (const auto& entry : *me->pvpPlayerInfoList)
      if (entry) ShowItem(*entry);
  if (auto layout = grid ? grid->GetComponent<UIGrid>() : eng::Ref<UIGrid>()) {
    layout->Reposition();
    layout->repositionNow = true;
  }
  // The draggable panel sits on the grid's direct parent in the prefab, which is why one step up
  // is enough.
  const auto parent = grid ? grid->transform()->parent() : eng::Ref<eng::Transform>();
  const auto panel = parent ? parent->GetComponent<UIDraggablePanel>() : eng::Ref<UIDraggablePanel>();
  if (panel && panel->verticalScrollBar) panel->verticalScrollBar->SetValue(1.0f);
}

void PVPController::ShowItem(const PVPPlayerInfo& entry) {
  auto item = CardListItemPool::get_Instance()->GetListItem(itemWidgetName);
  if (!item) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  item->transform()->SetParent(grid ? grid->transform() : transform(), false);
  // A pooled item may keep the transform of its last use, so position and scale are set anew each
  // time.
  item->transform()->SetLocalPosition({0.0f, 0.0f, -1.0f});
  item->transform()->SetLocalScale(eng::Vector3::one());
  // The name is the link back to the entry: ShowCardInfo and OnSelectPvPItem parse it to a guid.
  item->SetName(std::to_string(entry.guid));
  CardFrames::Show(item, entry.templateId);
  const auto head = ChildOf(item, std::string(ItemPictureChild) + "/" + std::string(HeadChild));
  const auto headSprite = head ? head->GetComponent<UISprite>() : eng::Ref<UISprite>();
  if (entry.guid == me->accountID) {
    // The server's own entry may lag behind the team: show the player's own numbers.
    const auto leader = OwnLeader();
    SetText(ChildOf(item, ItemNameChild), me->accountName);
    SetText(ChildOf(item, ItemFightChild), std::to_string(me->GetFightValue()));
    SetText(ChildOf(item, ItemLevelChild), leader ? std::to_string(leader->level) : std::string());
    if (leader) SetHead(headSprite, leader->templateID);
  } else {
    SetText(ChildOf(item, ItemNameChild), entry.name);
    SetText(ChildOf(item, ItemFightChild), std::to_string(entry.fight));
    SetText(ChildOf(item, ItemLevelChild), std::to_string(entry.level));
    SetHead(headSprite, entry.templateId);
  }
  // Rank and score come from the entry even on the player's own row, unlike the name, fight value
  // and level.
  SetText(ChildOf(item, ItemRankChild), std::to_string(entry.rank));
  SetText(ChildOf(item, ItemScoreChild), std::to_string(GetOccupyScoreByRank(entry.rank)));
  const auto challenge = ChildOf(item, ItemChallengeButtonChild);
  // On the player's own row an equal rank fails the rule, so no challenge button shows there.
  if (challenge) challenge->SetActive(CanChallenge(me->pvpRank, entry.rank));
  OnlyOnClick(ChildOf(item, std::string(ItemPictureChild) + "/" + std::string(ItemInfoButtonChild)),
              eng::Bind(this, &PVPController::ShowCardInfo));
  OnlyOnClick(challenge, eng::Bind(this, &PVPController::OnSelectPvPItem));
  items.push_back(item);
}

void PVPController::ShowHeroCardInfo(eng::Ref<eng::GameObject>) { ShowOwnLeaderInfo(); }

void PVPController::ShowCardInfo(eng::Ref<eng::GameObject> button) {
  const auto parent = button ? button->transform()->parent() : eng::Ref<eng::Transform>();
  // The info button lies two levels below the item, under the picture child, hence two steps up to
  // reach the named object.
  const auto item = parent ? parent->parent() : eng::Ref<eng::Transform>();
  const auto guid = item ? ObjectNames::IdOf(item->gameObject()) : std::nullopt;
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto entry = guid ? me->GetPvPPlayerInfoByGuid(*guid) : nullptr;
  // The player's own row and a guid that leads to no entry both end here, showing the own leader.
  if (!entry || entry->guid == me->accountID) {
    ShowOwnLeaderInfo();
    return;
  }
  // An opponent's card is not in the player's bag, so a temporary card is filled from the entry
  // just for the info box.
  auto card = std::make_shared<UserCardItem>();
  card->cardGuid = entry->guid;
  card->templateID = entry->templateId;
  card->level = entry->level;
  card->skillLevel = entry->skillLevel;
  card->strengthenAttackTimes = entry->attTimes;
  card->strengthenHpTimes = entry->hpTimes;
  BoxManager::showCardInfoMessage(card);
}

void PVPController::OnSelectPvPItem(eng::Ref<eng::GameObject> button) {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->pvpTimes < 1) {
    BoxManager::showMessageByID(kNoFightsLeftPopup);
    return;
  }
  // A cost equal to the limit passes: 30 against a leadership of 30 goes on, 31 stops with the
  // pop-up.
  if (TeamCards::TeamCost(me->cardBagList, me->teamCards) > me->leadership) {
    BoxManager::showMessageByID(kTeamOverCostPopup);
    return;
  }
  // The challenge button is a direct child of the item, so its parent carries the guid.
  const auto parent = button ? button->transform()->parent() : eng::Ref<eng::Transform>();
  const auto guid = parent ? ObjectNames::IdOf(parent->gameObject()) : std::nullopt;
  if (guid) {
    if (auto entry = me->GetPvPPlayerInfoByGuid(*guid)) me->curPvpEnemy = entry;
  }
  if (uiRoot) uiRoot->SendMessage(MainUILogic::kOnBattleBefore);
}

void PVPController::ReturnToMainUI() {
  if (uiRoot) uiRoot->SendMessage(MainUILogic::kReturnToMainUI);
}

void PVPController::OnShowScoreShop() {
  if (uiRoot) uiRoot->SendMessage(MainUILogic::kOnPvPShop);
}
