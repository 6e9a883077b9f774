/*
 * Lists the assist candidates, sorted by friendship points and then card stars, and records the
 * one chosen for the next fight. OnEnable copies the candidates from Obj_MyselfPlayer and gives
 * BagItemsPage three callbacks: one supplies the sorted list, one clears the shown items on a page
 * change, one builds an item. Items and their info buttons are named by guid, which FindCandidate
 * turns back into a candidate on a click. A choice is stored in the player object and the saved
 * battle array before the pre-battle screen opens. OnDisable drops the items and both candidate
 * lists.
 */
#include "battle/screens/SelectAssistController.h"

#include <algorithm>

#include "battle/screens/ItemParts.h"
#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIGrid.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// A template without a card row counts as 0 stars, so it sorts behind the rated cards with the
// same points.
int32_t StarOf(int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  return card ? card->get_Star() : 0;
}

}  // namespace

void SelectAssistController::Messages(eng::MessageTable<SelectAssistController>& t) {
  t.On(std::string(kBackToPreviousWindow), &SelectAssistController::backToPreviousWindow);
  t.On(std::string(kOnResetPanel), &SelectAssistController::OnResetPanel);
}

void SelectAssistController::OnEnable() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // The ranked-fight window leaves this flag set when it closes, so it is reset here for a stage
  // fight.
  me->isPVPMode = false;
  uiRoot = MainUILogic::FindRoot("SelectAssistController");
  ItemParts::ClearGrid(grid);
  candidates = me->assistFriendList;
  // The sort and FindCandidate dereference each entry without a test, so null entries must go
  // first.
  std::erase(candidates, nullptr);
  pagerHost = transform();
  guideItemTaken = 0;
  guideItem = nullptr;
  chosen_ = false;
  if (auto page = GetComponent<BagItemsPage>()) {
    page->calculateShowAssistFriendItemsFunction = nullptr;
    // The page component keeps its handlers between openings; without clearing, each reopening
    // would add another and build every item once more.
    page->pageChanging.Clear();
    page->showAssistFriendItem.Clear();
    page->calculateShowAssistFriendItemsFunction = [self = eng::Ref<SelectAssistController>(this)] {
      return self ? self->CalculateShowItems() : std::vector<AssistPtr>();
    };
    page->pageChanging += eng::Bind(this, &SelectAssistController::OnDragonFinishedClearItemsFun);
    page->showAssistFriendItem += eng::Bind(this, &SelectAssistController::ShowCardItem);
    // Started only after all three callbacks are in place, since the page gets its list and its
    // items through them.
    page->StartBagItemPages();
  }
  UiEdits::Reposition(grid);
  StageGuideSteps::NextStep();
}

void SelectAssistController::OnDisable() {
  resetItems();
  candidates.clear();
  // The player's list is emptied too, so the next opening needs a new reply. The chosen candidate
  // is held separately in curAssistFriend.
  Obj_MyselfPlayer::GetMe()->assistFriendList.clear();
  guideItemTaken = 0;
}

void SelectAssistController::Update() { FreashScroll(); }

void SelectAssistController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

std::vector<SelectAssistController::AssistPtr> SelectAssistController::CalculateShowItems() {
  // Stable: candidates alike on both keys keep the reply's order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const AssistPtr& a, const AssistPtr& b) { return CompareTo(*a, *b) < 0; });
  return candidates;
}

// A negative result puts a first. Points decide before stars: 10 points with a 3-star card comes
// before 5 points with a 5-star card. Stars count only when the points are equal.
int32_t SelectAssistController::CompareTo(const AssistFriend& a, const AssistFriend& b) {
  if (a.friendshipNum != b.friendshipNum) return a.friendshipNum > b.friendshipNum ? -1 : 1;
  const int32_t starA = StarOf(a.cardTemplateId);
  const int32_t starB = StarOf(b.cardTemplateId);
  return starA == starB ? 0 : (starA > starB ? -1 : 1);
}

void SelectAssistController::ShowCardItem(AssistPtr f) {
  // A candidate without a card template or a name gets no item, though it stays in the candidate
  // list.
  if (!f || f->cardTemplateId == 0 || f->name.empty() || !grid) return;
  auto item = ResourceManager::get_Instance()->loadWidget(itemWidgetName);
  if (!item) return;
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemDepth});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  const auto* card = TableManager::GetCardByID(f->cardTemplateId);
  UiEdits::SetText(item, ItemNameChild, f->name);
  UiEdits::SetText(item, ItemRelationChild, std::string(f->isMyFriend ? kFriendText : kStrangerText));
  // The skill text needs both the card row and its leader skill row; if either is absent it is
  // left empty.
  const auto* skill = card ? TableManager::GetLeaderskillByID(card->get_SkillLeader()) : nullptr;
  UiEdits::SetText(item, ItemSkillChild, skill ? LanguageManger::GetMe().GetWords(skill->get_Name()) : "");
  UiEdits::SetText(item, ItemPointsChild, std::to_string(f->friendshipNum));
  UiEdits::SetText(item, ItemPlayerLevelChild, std::to_string(f->level));
  UiEdits::SetText(item, ItemCardLevelChild, std::to_string(f->cardLevel));
  FriendItemLook::ShowCard(item, f->cardTemplateId);
  const std::string name = std::to_string(f->guid);
  item->SetName(name);
  // No clearing is needed before adding: the widget is loaded for this candidate and destroyed by
  // resetItems, not pooled.
  UIEventListener::Get(item)->onClick += eng::Bind(this, &SelectAssistController::SelectAssistHero);
  if (const auto info = UiEdits::ChildOf(item, ItemInfoButtonChild)) {
    // The button is looked up by its prefab name first and renamed afterwards. It gets the item's
    // guid so that SelectCardInfo can pass the button itself to FindCandidate.
    info->SetName(name);
    UIEventListener::Get(info)->onClick += eng::Bind(this, &SelectAssistController::SelectCardInfo);
  }
  // Just the first item built after an opening becomes the guide item; -1 shuts out later ones
  // until the window closes or opens again and sets 0.
  if (guideItemTaken == 0) {
    guideItem = item;
    guideItemTaken = -1;
  }
  shownItems.push_back(item);
}

void SelectAssistController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

void SelectAssistController::resetItems() {
  for (const auto& item : shownItems) {
    if (!item) continue;
    // Detached first, so the grid no longer holds the item even if its destruction takes effect
    // later in the frame.
    item->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(item);
  }
  shownItems.clear();
}

// Gives null when the object's name is no id or no candidate has that guid; both click handlers
// test for it.
SelectAssistController::AssistPtr SelectAssistController::FindCandidate(const eng::Ref<eng::GameObject>& named) const {
  const auto guid = ObjectNames::IdOf(named);
  if (!guid) return nullptr;
  const auto found =
      std::find_if(candidates.begin(), candidates.end(), [&](const AssistPtr& c) { return c->guid == *guid; });
  return found != candidates.end() ? *found : nullptr;
}

void SelectAssistController::SelectCardInfo(eng::Ref<eng::GameObject> button) {
  const auto f = FindCandidate(button);
  if (!f) return;
  auto card = std::make_shared<UserCardItem>();
  // This is the guid of the card itself, not the candidate's guid that names the item.
  card->cardGuid = f->cardGuid;
  card->templateID = f->cardTemplateId;
  card->level = f->cardLevel;
  card->star = StarOf(f->cardTemplateId);
  card->skillLevel = f->cardSkillLevel;
  card->strengthenAttackTimes = f->cardAttTimes;
  card->strengthenHpTimes = f->cardHpTimes;
  BoxManager::showCardInfoMessage(card);
}

void SelectAssistController::SelectAssistHero(eng::Ref<eng::GameObject> item) {
  // A second press before the picker is shown again would advance the lesson and open the
  // pre-battle screen twice (its back button then leads to itself).
  if (chosen_) return;
  chosen_ = true;
  StageGuideSteps::NextStep();
  if (const auto f = FindCandidate(item)) {
    // The choice and the battle array are stored before the message goes out, so the pre-battle
    // screen can read them as it opens.
    Obj_MyselfPlayer::GetMe()->curAssistFriend = f;
    updateBattleArray(*f);
  }
  Send(kOnBattleBefore);
}

// Works on the saved formation: load, place the assist's card, save. When CheckSetState holds and
// no assist position is known, the first place marked -1 is taken; {7, 8, -1, 9, -1, -1} gives
// assistIndex 2. A known position is simply overwritten with the new card's guid.
void SelectAssistController::updateBattleArray(const AssistFriend& f) {
  auto* me = Obj_MyselfPlayer::GetMe();
  me->LoadbattleArray();
  if (me->CheckSetState()) {
    if (me->assistIndex < 0) {
      const auto free = std::find(me->battleArray.begin(), me->battleArray.end(), int64_t{-1});
      // With no free place, neither the array nor assistIndex changes.
      if (free != me->battleArray.end()) {
        *free = f.cardGuid;
        me->assistIndex = static_cast<int32_t>(free - me->battleArray.begin());
      }
    } else if (me->assistIndex < static_cast<int32_t>(me->battleArray.size())) {
      me->battleArray[static_cast<size_t>(me->assistIndex)] = f.cardGuid;
    } else {
      eng::Debug::LogError("SelectAssistController: the saved assist position " + std::to_string(me->assistIndex) +
                           " is no battle position");
    }
  } else {
    // In this case only the index is set, from the team's fight count; the assist's card is not
    // written into the array here.
    me->assistIndex = me->GetTeamFightNum();
  }
  me->SavebattleArray();
}

void SelectAssistController::backToPreviousWindow() { Send(kLoadPveBossList); }

void SelectAssistController::OnResetPanel() {
  if (scrollBar) scrollBar->SetValue(0.0f);
}

void SelectAssistController::SetPanelListEnable(bool on) {
  if (dragPanel) dragPanel->SetEnabled(on);
}

void SelectAssistController::Send(std::string_view message) {
  // OnEnable normally sets the root; the lookup is repeated here for a message sent while the
  // reference is empty.
  if (!uiRoot) uiRoot = MainUILogic::FindRoot("SelectAssistController");
  if (uiRoot) uiRoot->SendMessage(message);
}
