/*
 * Edits the team directly on the player model while the picker is open. OnEnable takes a snapshot
 * of the slots, totals their cost and starts the paging, and ShowCardItem then dresses one row per
 * card. A tap runs through SelectMember into SelectMem or DontSelect, which change teamCards and
 * the running totalCost, after which FreashTeamUI judges the rows on screen again. Both drawing
 * paths read totalCost, costLimit and memberCount, so these have to be current before a row is
 * judged. Confirm sends the slots and leaves on a good reply; cancel copies the snapshot back
 * first.
 */
#include "screens/world/SelectTeamMemberController.h"

#include <algorithm>

#include "base/Ranges.h"
#include "core/ObjectNames.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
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
#include "screens/world/MainController.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"

namespace {

using UiEdits::Reposition;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;

// Walks the children from last to first, so the indexes still to be visited stay valid even if a
// child leaves the parent at once. The layout flag asks the grid to arrange itself again, and the
// grid ends up active even if it was hidden before.
void ClearGrid(const eng::Ref<eng::GameObject>& grid) {
  if (!grid) return;
  const auto transform = grid->transform();
  for (int i = transform->childCount() - 1; i >= 0; --i) eng::Object::Destroy(transform->GetChild(i)->gameObject());
  if (auto layout = grid->GetComponent<UIGrid>()) layout->repositionNow = true;
  grid->SetActive(true);
}

}  // namespace

// Only handlers reached by message name are listed here. SelectMember and cardInfo are bound
// straight to the rows instead, because they need the tapped object.
void SelectTeamMemberController::Messages(eng::MessageTable<SelectTeamMemberController>& t) {
  t.On(std::string(kChangeMember), &SelectTeamMemberController::ChangeMember);
  t.On(std::string(kResetTeam), &SelectTeamMemberController::ResetTeam);
  t.On(std::string(kOnResetPanel), &SelectTeamMemberController::OnResetPanel);
  t.On(std::string(MainUILogic::kRedrawCardList), &SelectTeamMemberController::RedrawCardList);
}

// An empty slot is marked by TeamCards::kEmpty, so the snapshot starts as five empty slots until
// OnEnable fills it.
void SelectTeamMemberController::Awake() { savedTeam.fill(TeamCards::kEmpty); }

// Keeps a root that was already found and looks up mainController through its main bar. Without a
// MainUILogic it returns early and leaves mainController unchanged, so callers test what they need
// afterwards.
void SelectTeamMemberController::FindRoot() {
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("SelectTeamMemberController");
  const auto logic = sceneRoot ? sceneRoot->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  if (!logic) return;
  mainController = logic->mainBar ? logic->mainBar->GetComponent<MainController>() : eng::Ref<MainController>();
}

// The order matters: the limit, the snapshot, the cost and the member count are all set before
// StartPages, because ShowCardItem decides from them which rows are enabled. Each showing computes
// them afresh from the model, so nothing carries over from an earlier edit.
void SelectTeamMemberController::OnEnable() {
  if (!mainController) FindRoot();
  if (mainController) mainController->hideBottomBar();
  auto* me = Obj_MyselfPlayer::GetMe();
  costLimit = me->leadership;
  sourceCards = &me->cardBagList;
  if (bagCountLabel)
    bagCountLabel->SetText(std::to_string(me->cardBagList.size()) + kSeparator + std::to_string(me->bagMax));
  shownCards.clear();
  // Taken on each showing and before any tap can change the team, so cancel undoes this visit's
  // edits and not those confirmed earlier.
  std::copy(me->teamCards.begin(), me->teamCards.end(), savedTeam.begin());
  totalCost = TeamCards::TeamCost(*sourceCards, me->teamCards);
  ClearGrid(grid);
  // Slot 0 is the leader and is skipped. A team of {7, 3, empty, 5, empty} therefore counts 2
  // members.
  memberCount = static_cast<int32_t>(std::count_if(me->teamCards.begin() + 1, me->teamCards.end(),
                                                   [](int64_t id) { return id != TeamCards::kEmpty; }));
  TeamListRow::StartPages(*this);
  Reposition(grid);
  if (scrollBar) scrollBar->SetValue(0.0f);
  ShowCounts();
}

// Hands the rows back and drops the borrowed pointer to the model's list; CalculateShowItems falls
// back to the model while it is null.
void SelectTeamMemberController::OnDisable() {
  resetItems();
  sourceCards = nullptr;
  if (mainController) mainController->showBottomBar();
}

void SelectTeamMemberController::Update() { FreashScroll(); }

// At either end of the list a drag hardly moves it, so the page swipe reads as a swipe.
void SelectTeamMemberController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

// Keeps the ordered list in shownCards and returns a copy, so a caller may change its own list
// without touching the one held here.
std::vector<SelectTeamMemberController::CardPtr> SelectTeamMemberController::CalculateShowItems() {
  auto* me = Obj_MyselfPlayer::GetMe();
  shownCards = TeamCards::ShownOrder(sourceCards ? *sourceCards : me->cardBagList, me->teamCards);
  return shownCards;
}

int32_t SelectTeamMemberController::CompareTo(const UserCardItem& a, const UserCardItem& b) {
  return TeamCards::Compare(a, b);
}

// Removes the handler before adding it, so a row holds it at most once. FreashTeamUI calls this
// after every toggle; without the removal handlers would pile up and one tap could select a card
// and deselect it again.
void SelectTeamMemberController::SetClickable(const eng::Ref<eng::GameObject>& item, bool clickable) {
  auto listener = UIEventListener::Get(item);
  const auto handler = eng::Bind(this, &SelectTeamMemberController::SelectMember);
  listener->onClick -= handler;
  if (clickable) listener->onClick += handler;
}

// Takes a row and sets its mark, check, tap handler and cost display. The leader is handled first
// and returns early: it is shown checked but cannot be tapped, and it never becomes a guide item.
void SelectTeamMemberController::ShowCardItem(CardPtr card) {
  if (!card) return;
  const auto item = TeamListRow::Take(itemPrefabName, grid, transform(), shownItems);
  if (!item) return;
  const auto& team = Obj_MyselfPlayer::GetMe()->teamCards;
  if (card->cardGuid == team[0]) {
    SetMemberItem(item, *card, true);
    TeamListRow::SetMark(item, true, TeamListRow::kLeaderMark, -2.0f);
    TeamListRow::SetState(item, true, false);
    SetClickable(item, false);
    return;
  }
  TeamListRow::SetMark(item, false, TeamListRow::kMemberMark, 0.0f);
  bool fits = true;
  bool enabled = true;
  // A full team disables the row but leaves fits true, since cost is not the obstacle. Otherwise
  // the card must fit: with a total of 40 and a limit of 50, a card costing 10 gives 50 and is
  // allowed, while one costing 12 gives 52 and is both disabled and shown as not fitting. The
  // saturating sum keeps an overflow from wrapping to a negative number that would pass the test.
  if (memberCount >= kMaxMembers) {
    enabled = false;
  } else if (base::SaturatingAdd(totalCost, TeamCards::CostOf(*card)) > costLimit) {
    enabled = false;
    fits = false;
  }
  const bool member = TeamCards::IsMember(team, card->cardGuid);
  // A member stays tappable whatever the count and cost say, because the tap is how it is taken
  // out. Its cost is already in totalCost, so the sum above counted it twice.
  if (member) {
    enabled = true;
    fits = true;
  }
  TeamListRow::SetState(item, member, enabled);
  SetClickable(item, enabled);
  SetMemberItem(item, *card, fits);
  if (card->templateID == kGuideTemplate) guideItem = item;
  // If several of these templates are drawn, the last one drawn is kept.
  if (std::find(kGuide2Templates.begin(), kGuide2Templates.end(), card->templateID) != kGuide2Templates.end())
    guideItem2 = item;
}

void SelectTeamMemberController::SetMemberItem(const eng::Ref<eng::GameObject>& item, const UserCardItem& card,
                                               bool fits) {
  TeamListRow::FillWithPicture(item, card, fits, TeamListRow::Extra::Stars,
                               eng::Bind(this, &SelectTeamMemberController::cardInfo));
}

void SelectTeamMemberController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

// Used both when a page drag ends and when the window is hidden, so rows go back by one path.
void SelectTeamMemberController::resetItems() { TeamListRow::GiveBack(shownItems, itemPrefabName); }

// The row's object name carries the card id; a row without one, or whose card is no longer owned,
// is ignored. The check mark as it stood before the tap picks the direction, so it has to be read
// before FreashTeamUI redraws it.
void SelectTeamMemberController::SelectMember(eng::Ref<eng::GameObject> item) {
  const auto id = ObjectNames::IdOf(item);
  if (!id || !TeamCards::Find(Obj_MyselfPlayer::GetMe()->cardBagList, *id)) return;
  if (TeamListRow::IsChecked(item))
    DontSelect(*id);
  else
    SelectMem(*id);
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_MEMBER) GuideMember::get_Instance()->NextStep();
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_MEMBER2) GuideMember2::get_Instance()->NextStep();
}

// The cost grows only if AddMember reports that the card went in, so a refused add leaves the
// total matching the team. The rows are redrawn either way.
void SelectTeamMemberController::SelectMem(int64_t id) {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (TeamCards::AddMember(me->teamCards, id))
    if (const auto card = TeamCards::Find(me->cardBagList, id))
      totalCost = base::SaturatingAdd(totalCost, TeamCards::CostOf(*card));
  FreashTeamUI();
}

void SelectTeamMemberController::DontSelect(int64_t id) {
  auto* me = Obj_MyselfPlayer::GetMe();
  TeamCards::RemoveMember(me->teamCards, id);
  if (const auto card = TeamCards::Find(me->cardBagList, id))
    totalCost = base::SaturatingSub(totalCost, TeamCards::CostOf(*card));
  FreashTeamUI();
}

// Applies ShowCardItem's rules to the rows already in the grid, because one toggle can change what
// every other card may do: filling the fourth member slot disables all non-members, and removing a
// member may make costly cards fit again. memberCount is recounted from the slots rather than
// stepped up or down, and it must be done before the loop reads it.
void SelectTeamMemberController::FreashTeamUI() {
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto& team = me->teamCards;
  memberCount = static_cast<int32_t>(
      std::count_if(team.begin() + 1, team.end(), [](int64_t id) { return id != TeamCards::kEmpty; }));
  // Without a grid there are no rows to judge, but the counters still have to follow the team.
  if (!grid) return ShowCounts();
  const auto items = grid->transform();
  for (int i = 0; i < items->childCount(); ++i) {
    const auto item = items->GetChild(i)->gameObject();
    const auto id = ObjectNames::IdOf(item);
    const auto card = id ? TeamCards::Find(me->cardBagList, *id) : nullptr;
    if (!card) continue;
    bool enabled = false;
    bool fits = true;
    // With a full team fits stays true, so the cost colour does not blame the limit for a row that
    // is disabled by the count.
    if (memberCount < kMaxMembers)
      enabled = fits = base::SaturatingAdd(totalCost, TeamCards::CostOf(*card)) <= costLimit;
    const bool member = TeamCards::IsMember(team, card->cardGuid);
    if (member) enabled = fits = true;
    TeamListRow::SetState(item, member, enabled);
    SetClickable(item, enabled);
    TeamListRow::SetCostColour(item, card->templateID, fits);
  }
  // The leader leads the first page.
  if (team[0] != TeamCards::kEmpty && items->childCount() > 0) {
    const auto first = items->GetChild(0)->gameObject();
    const auto id = ObjectNames::IdOf(first);
    if (id && *id == team[0]) {
      // The loop judges the leader's row like any other and may have made it tappable, so its
      // checked, untappable state is put back here.
      TeamListRow::SetState(first, true, false);
      SetClickable(first, false);
      const auto card = TeamCards::Find(me->cardBagList, *id);
      if (card) TeamListRow::SetCostColour(first, card->templateID, true);
    }
  }
  ShowCounts();
}

void SelectTeamMemberController::ShowCounts() {
  if (costLabel) costLabel->SetText(std::to_string(totalCost) + kSeparator + std::to_string(costLimit));
  if (memberCountLabel) memberCountLabel->SetText(std::to_string(memberCount));
}

void SelectTeamMemberController::cardInfo(eng::Ref<eng::GameObject> picture) { TeamListRow::ShowCardInfo(picture); }

// Refreshes the battle array and then copies the slots, so the request carries the team as it
// stands at this moment. The callback holds a Ref and tests it before use, since the reply arrives
// later. The window is not closed here; ChangeMemberDone does that.
void SelectTeamMemberController::ChangeMember() {
  if (GameManager::get_Instance()->isGuideMode()) PlayerPrefsX::CountUsage(kConfirmGuideUsage);
  auto* me = Obj_MyselfPlayer::GetMe();
  me->RefreshBattleArray();
  const std::vector<int64_t> slots(me->teamCards.begin(), me->teamCards.end());
  card_net::NetworkSender::Instance().sendChangeMember(
      [self = eng::Ref<SelectTeamMemberController>(this)](bool ok) {
        if (self) self->ChangeMemberDone(ok);
      },
      slots);
}

// On failure nothing is undone: the window and the edited team stay for another try. A reply with
// ok set can still carry teamChangeRefused, which is why that flag is tested separately, after the
// return to the main window.
void SelectTeamMemberController::ChangeMemberDone(bool ok) {
  if (!ok) return;
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_MEMBER2) {
    GuideMember2::get_Instance()->NextStep();
    recFinishStep(true);
  } else {
    ReturnToMain();
  }
  // The team tab shows the server's team, which the reply put back; the box says why.
  if (Obj_MyselfPlayer::GetMe()->teamChangeRefused) BoxManager::showMessageByID(TeamCards::kRefusedPopup);
}

void SelectTeamMemberController::recFinishStep(bool) { ReturnToMain(); }

// Puts the snapshot into the model before leaving. totalCost and memberCount are not restored, as
// the next OnEnable computes them again.
void SelectTeamMemberController::ResetTeam() {
  auto& team = Obj_MyselfPlayer::GetMe()->teamCards;
  std::copy(savedTeam.begin(), savedTeam.end(), team.begin());
  ReturnToMain();
}

// Looks for the root again if it was not found earlier, and passes this window's own object along
// with the message.
void SelectTeamMemberController::ReturnToMain() {
  if (!sceneRoot) FindRoot();
  if (sceneRoot) sceneRoot->SendMessage(kReturnToMainUI, gameObject());
}

void SelectTeamMemberController::RedrawCardList() {
  if (auto page = GetComponent<BagItemsPage>()) page->Reset();
}

void SelectTeamMemberController::OnResetPanel() {
  if (scrollBar) scrollBar->SetValue(0.0f);
}

int32_t SelectTeamMemberController::GetMaxStart(int32_t templateId) { return TeamCards::MaxStar(templateId); }

// Returns an empty Ref if the button is not found, so the caller has to test it.
eng::Ref<eng::GameObject> SelectTeamMemberController::getGuideConfirmButton() const {
  const auto button = transform()->Find(ConfirmButtonChild);
  return button ? button->gameObject() : eng::Ref<eng::GameObject>();
}

void SelectTeamMemberController::SetPanelListEnable(bool on) {
  if (dragPanel) dragPanel->SetEnabled(on);
}
