/*
 * Refreshes the team tab from the player model at every showing and turns its button taps into
 * window changes. OnEnable draws the slots, then the cost and fight value, moves the tutorial on
 * and sets the badges. Taps arrive by message name; most handlers count a usage id and pass the
 * request to the MainUILogic that Root finds and caches, while the gift handler opens its window
 * directly. The slots, badges and labels are assigned from outside, and unset ones are skipped.
 */
#include "screens/world/TeamController.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "screens/world/GiftWindow.h"
#include "tables/TableManager.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"
#include "tutorial/GuideUpdate.h"

namespace {

using UiEdits::ChildOf;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

bool InTutorial() { return GameManager::get_Instance()->isGuideMode(); }

void SetBadge(const eng::Ref<eng::GameObject>& badge, int32_t count) {
  if (!badge) return;
  if (const auto label = ChildOf(badge, TeamController::BadgeCountChild))
    if (auto text = label->GetComponent<UILabel>()) text->SetText(std::to_string(count));
  badge->SetActive(count > 0);
}

}  // namespace

// A tap reaches its handler by name, so these strings must equal the function names the window's
// buttons are built with. A new button needs an entry here as well as its constant.
void TeamController::Messages(eng::MessageTable<TeamController>& t) {
  t.On(std::string(kOnMailWindow), &TeamController::OnMailWindow);
  t.On(std::string(konEvolutionWindow), &TeamController::onEvolutionWindow);
  t.On(std::string(konHeroWindow), &TeamController::onHeroWindow);
  t.On(std::string(kOnTaskInfoWindow), &TeamController::OnTaskInfoWindow);
  t.On(std::string(kOnCardStrengthenWindow), &TeamController::OnCardStrengthenWindow);
  t.On(std::string(konUpdateWindow), &TeamController::onUpdateWindow);
  t.On(std::string(kLoadSelectHeaderWindow), &TeamController::LoadSelectHeaderWindow);
  t.On(std::string(kLoadSelectMemberWindow), &TeamController::LoadSelectMemberWindow);
  t.On(std::string(kOnGetGift), &TeamController::OnGetGift);
  t.On(std::string(kOnShopClick), &TeamController::OnShopClick);
}

void TeamController::Start() { Root(); }

// The tab needs no root to fill, so it fills on the first showing too.
void TeamController::OnEnable() {
  // This may return without drawing, but the steps after it still run: leadership, fight value and
  // badge counts can change while the five cards stay the same.
  FillSlots();
  FillSums();
  UpdateGuide();
  CheckTaskAndMail();
}

// Works in two passes: the first resolves the team ids against the card bag into a comparable
// list, the second touches the widgets only if that list changed since the last drawing.
void TeamController::FillSlots() {
  auto* me = Obj_MyselfPlayer::GetMe();
  std::array<TeamCards::CardPtr, 5> cards;
  std::array<SlotCard, 5> shown;
  for (size_t i = 0; i < cards.size(); ++i) {
    const int64_t id = me->teamCards[i];
    cards[i] = id == TeamCards::kEmpty ? nullptr : TeamCards::Find(me->cardBagList, id);
    // An id that is set but not in the bag keeps the defaults, so entry 7 becomes {7, -1, 0}. If
    // card 7 turns up later at level 3, the record differs and the slots are redrawn. Anything new
    // a slot displays has to join SlotCard, or a change in it alone would not show.
    shown[i] = cards[i] ? SlotCard{id, cards[i]->templateID, cards[i]->level} : SlotCard{id};
  }
  // Most showings come back from another window to the same team, which is drawn already.
  if (drawnSlots == shown) return;
  drawnSlots = shown;
  for (size_t i = 0; i < teamSlots.size(); ++i) {
    const auto& slot = teamSlots[i];
    if (!slot) continue;
    const auto& card = cards[i];
    const auto content = ChildOf(slot, SlotContentChild);
    eng::Debug::Log("TeamController: slot " + std::to_string(i) + " card " + std::to_string(shown[i].id) +
                    " template " + std::to_string(shown[i].templateId));
    if (!content) continue;
    // Only the content is hidden, not the slot: the slot object is itself the button, so an empty
    // slot can still be tapped.
    content->SetActive(card != nullptr);
    if (!card) continue;
    if (const auto level = ChildOf(content, SlotLevelChild))
      if (auto label = level->GetComponent<UILabel>()) label->SetText(std::to_string(card->level));
    if (const auto body = ChildOf(content, SlotBodyChild))
      if (auto texture = body->GetComponent<UITexture>())
        AtlasManager::get_Instance()->setBodyByTempletID(texture, card->templateID);
    const auto frame = ChildOf(content, SlotFrameChild);
    auto sprite = frame ? frame->GetComponent<UISprite>() : eng::Ref<UISprite>();
    if (!sprite) continue;
    const auto* row = TableManager::GetCardByID(card->templateID);
    // A missing row becomes -1, so one range test covers both cases. With a table of six names,
    // stars 0 to 5 would pass and 6 would be refused.
    const int32_t star = row ? row->get_Star() : -1;
    if (star < 0 || star >= static_cast<int32_t>(UserCardItem::cardLargeFrameNames.size())) {
      eng::Debug::LogError("TeamController: card template " + std::to_string(card->templateID) +
                           " has no frame for star " + std::to_string(star));
      // Blanked because the sprite may still carry the frame of the card drawn here before. The
      // loop then goes on with the next slot.
      sprite->SetSpriteName("");
      continue;
    }
    sprite->SetSpriteName(UserCardItem::cardLargeFrameNames[static_cast<size_t>(star)]);
    sprite->MakePixelPerfect();
  }
}

// Both labels are rewritten on every showing. A cost of 35 under a leadership of 60 reads 35/60.
void TeamController::FillSums() {
  auto* me = Obj_MyselfPlayer::GetMe();
  const int32_t cost = TeamCards::TeamCost(me->cardBagList, me->teamCards);
  if (costLabel) costLabel->SetText(std::to_string(cost) + kSeparator + std::to_string(me->leadership));
  if (powerLabel) powerLabel->SetText(std::to_string(me->GetFightValue()));
}

void TeamController::CheckTaskAndMail() {
  auto* me = Obj_MyselfPlayer::GetMe();
  SetBadge(taskBadge, me->noGetQuest);
  SetBadge(mailBadge, me->noReadMail);
}

// First finishes the current step if it is one of the three GUIDE_COPY1 end steps. Then, with no
// guide showing, it asks the manager to check its state; otherwise it advances the lesson of the
// current step, and steps without a case are left alone.
void TeamController::UpdateGuide() {
  auto guide = GuideManager::get_Instance();
  const int32_t step = guide->guideStep;
  if (step == GuideManager::GUIDE_COPY1_1_END || step == GuideManager::GUIDE_COPY1_2_END ||
      step == GuideManager::GUIDE_COPY1_3_END)
    guide->FinishedStep(static_cast<GuideManager::GUIDE_STEP>(step));
  if (!guide->guideShowing) {
    guide->checkGuideState(1);
    return;
  }
  // The step is read afresh and not taken from the copy above, because FinishedStep may have run
  // in between.
  switch (guide->guideStep) {
    case GuideManager::GUIDE_LEADER:
      eng::Debug::Log("TeamController: the leader lesson goes on");
      GuideLeader::get_Instance()->NextStep();
      break;
    case GuideManager::GUIDE_MEMBER:
      eng::Debug::Log("TeamController: the member lesson goes on");
      GuideMember::get_Instance()->NextStep();
      break;
    case GuideManager::GUIDE_MEMBER2:
      eng::Debug::Log("TeamController: the second member lesson goes on");
      GuideMember2::get_Instance()->NextStep();
      break;
    default: break;
  }
}

void TeamController::OnMailWindow() {
  PlayerPrefsX::CountUsage(kMailUsage);
  if (auto root = Root()) root->OnMailWindow();
}

void TeamController::onEvolutionWindow() {
  PlayerPrefsX::CountUsage(kEvolutionUsage);
  if (auto root = Root()) root->onEvolutionWindow();
}

void TeamController::onHeroWindow() {
  PlayerPrefsX::CountUsage(kHeroUsage);
  if (auto root = Root()) root->onHeroWindow();
}

void TeamController::OnTaskInfoWindow() {
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_GIFT) GuideGift::get_Instance()->NextStep();
  PlayerPrefsX::CountUsage(kTaskUsage);
  if (auto root = Root()) root->OnTaskInfoWindow();
}

void TeamController::OnCardStrengthenWindow() {
  if (!InTutorial()) PlayerPrefsX::CountUsage(kStrengthenUsage);
  if (auto root = Root()) root->OnCardStrengthenWindow();
}

// Unlike the task and picker handlers, this one advances its lesson after the window request, so
// GuideUpdate runs once the main UI has handled the tap. It advances even when no root was found.
void TeamController::onUpdateWindow() {
  if (!InTutorial()) PlayerPrefsX::CountUsage(kUpdateUsage);
  if (auto root = Root()) root->onUpdateWindow();
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_UPDATE) GuideUpdate::get_Instance()->NextStep();
}

void TeamController::LoadSelectHeaderWindow() {
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_LEADER) GuideLeader::get_Instance()->NextStep();
  // Tutorial taps are counted under their own id, 11 in place of 50, which keeps guided taps apart
  // from free ones.
  PlayerPrefsX::CountUsage(InTutorial() ? kHeaderGuideUsage : kHeaderUsage);
  if (auto root = Root()) root->LoadSelectHeaderWindow();
}

void TeamController::LoadSelectMemberWindow() {
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_MEMBER) GuideMember::get_Instance()->NextStep();
  if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_MEMBER2) GuideMember2::get_Instance()->NextStep();
  PlayerPrefsX::CountUsage(InTutorial() ? kMemberGuideUsage : kMemberUsage);
  if (auto root = Root()) root->LoadSelectMemberWindow();
}

void TeamController::OnGetGift() { GiftWindow::OpenWindow(gameObject()); }

void TeamController::OnShopClick() {
  if (auto root = Root()) root->OnPurchaseWindow();
}

eng::Ref<eng::GameObject> TeamController::Child(std::string_view name) const { return ChildOf(gameObject(), name); }

// Slot 0 is the one whose tap opens the header picker; slots 1 and 2 serve the two member getters.
// An unset slot gives an empty reference.
eng::Ref<eng::Transform> TeamController::getGuideHeadButton() const {
  return teamSlots[0] ? teamSlots[0]->transform() : eng::Ref<eng::Transform>();
}
eng::Ref<eng::Transform> TeamController::getGuideMemberButton() const {
  return teamSlots[1] ? teamSlots[1]->transform() : eng::Ref<eng::Transform>();
}
eng::Ref<eng::Transform> TeamController::getGuideMember1Button() const {
  return teamSlots[2] ? teamSlots[2]->transform() : eng::Ref<eng::Transform>();
}
eng::Ref<eng::GameObject> TeamController::getGuideUpdateButton() const { return Child(UpdateButtonChild); }
eng::Ref<eng::GameObject> TeamController::getGuideStrengthenButton() const { return Child(StrengthenButtonChild); }
eng::Ref<eng::GameObject> TeamController::getGuideMissionButton() const { return Child(TaskButtonChild); }

// Only a successful lookup is kept. While it fails, each call searches again, so callers have to
// test the result.
eng::Ref<MainUILogic> TeamController::Root() {
  if (mainUILogic) return mainUILogic;
  mainUILogic = MainUILogic::Find("TeamController");
  return mainUILogic;
}
