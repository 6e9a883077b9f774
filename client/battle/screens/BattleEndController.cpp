/*
 * Presents a finished fight from Obj_MyselfPlayer and its battleRoundData. Fill sets up the bar,
 * the names, the drops and either the level-up panel or the plain result; Update then runs the
 * counters, reveals the drops in turn and moves the bar. The confirm button's handler is swapped
 * as the player goes on: from the level-up panel to the rewards, then to the hero details or out
 * of the result. OnDisable clears the counters and the reveal queue for the next showing.
 */
#include "battle/screens/BattleEndController.h"

#include <algorithm>
#include <string>

#include "battle/BattleRoundData.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/CardIcon.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UIEventListener.h"
#include "player/MainCopy.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/SubCopy.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

namespace {

using UiEdits::ChildOf;
using UiEdits::SetShown;
using UiEdits::SetText;
using UiEdits::Words;

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using Handler = UIEventListener::VoidDelegate::Handler;

constexpr int32_t kMoneyDrop = 1;
constexpr int32_t kCardDrop = 2;
constexpr int32_t kItemDrop = 3;
constexpr int32_t kHandbookSeen = 2;

eng::Ref<UILabel> PanelLabel(const eng::Ref<eng::GameObject>& panel, std::string_view name) {
  const auto go = ChildOf(panel, name);
  return go ? go->GetComponent<UILabel>() : eng::Ref<UILabel>();
}

eng::Ref<TweenAlpha> Fade(const eng::Ref<eng::GameObject>& slot, std::string_view child) {
  const auto go = ChildOf(slot, child);
  return go ? go->GetComponent<TweenAlpha>() : eng::Ref<TweenAlpha>();
}

// SetDropCard rewinds the fades of these children and Update starts them. Both go over this one
// list, so no fade is rewound without being started later.
constexpr std::array<std::string_view, 3> kFadedChildren{
    BattleEndController::SlotFadeChild, BattleEndController::SlotFrameChild, BattleEndController::SlotIconChild};

void PlaySound(SoundResource::SoundName sound) {
  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(sound));
}

// Integer 1/50 of a total, at least 1.
template <class Int>
Int StepOf(Int total) {
  // A total of 120 gives a step of 2. A total of 30 divides to 0 and is raised to 1, since a step
  // of 0 would never bring the counter to its end.
  return std::max<Int>(1, total / BattleEndController::kCounterFrames);
}

// Moves a counter one frame on and shows it.
template <class Int>
void Count(Int& shown, Int step, Int total, const eng::Ref<UILabel>& label) {
  // With a total of 120 and a step of 2 the counter climbs to 118; the next step would reach 120,
  // so the total itself is shown. The counter stays at 118, and later frames show the total again.
  if (shown + step < total) {
    shown += step;
    SetText(label, std::to_string(shown));
  } else {
    SetText(label, std::to_string(total));
  }
}

}  // namespace

void BattleEndController::Messages(eng::MessageTable<BattleEndController>& t) {
  t.On("OnMainWindow", &BattleEndController::OnMainWindow);
  t.On("OnConfirmButtonClick", &BattleEndController::OnConfirmButtonClick);
  t.On("HeroInfoWindowClick", &BattleEndController::HeroInfoWindowClick);
}

void BattleEndController::Start() {
  // Fills only if OnEnable found no root. A second Fill in one showing would append the same drop
  // slots to the reveal queue again.
  if (FindRoot() && !filled_) Fill();
}

void BattleEndController::OnEnable() {
  filled_ = false;
  // The first showing runs before Start; a root not found yet is found there.
  if (FindRoot()) Fill();
}

bool BattleEndController::FindRoot() {
  mainUIObject = MainUILogic::FindRoot("BattleEndController");
  return static_cast<bool>(mainUIObject);
}

void BattleEndController::Fill() {
  filled_ = true;
  reportedLevels_.clear();
  auto* me = Obj_MyselfPlayer::GetMe();
  const auto fight = me->battleRoundData;
  if (fight && fight->resultPending) {
    // Must come before the comparison below: with a gain of 0 a defeat cannot pass for a level-up.
    if (!fight->isWin) fight->addExp = 0;
    // Experience counts from the start of the current level. From 90 of 100 a gain of 30 leaves
    // 20, less than the gain, so a level was passed; from 40 it leaves 70, and none was.
    const bool levelRaised = me->exp < fight->addExp;
    if (levelRaised) {
      // Showing starts at the old level, and UpdateBar then climbs to the new one.
      shownLevel = me->beforeLevel;
      if (me->level == kRankedFightLevel) SendToRoot(MainUILogic::kFlashLunJian);
    } else {
      shownLevel = me->level;
    }
    barExpCap = LevelNeed(shownLevel);
    SetText(levelLabel, std::to_string(shownLevel));
    if (expSlider)
      expSlider->SetSliderValue(barExpCap > 0 ? static_cast<float>(me->beforeExp) / static_cast<float>(barExpCap)
                                              : 1.0f);

    const auto* chapter = me->curMainCopy ? TableManager::GetCopyByID(me->curMainCopy->copyId) : nullptr;
    if (!chapter) eng::Debug::LogError("Battle result: no Copy row for the current chapter");
    SetText(chapterNameLabel, chapter ? Words(chapter->get_Copyname()) : std::string());
    const auto* stage = me->curSubCopy ? TableManager::GetCopydetailByID(me->curSubCopy->id) : nullptr;
    if (!stage) eng::Debug::LogError("Battle result: no Copydetail row for the current stage");
    SetText(stageNameLabel, stage ? Words(stage->get_Copyname()) : std::string());

    dropList = fight->dropList;
    // The panel appears later: at the end of Fill after a plain victory, or in OnMainWindow once
    // the level-up panel is closed.
    SetShown(rewardPanel, false);
    if (fight->isWin) {
      // Set for a victory only; after a defeat the bar rests at the value given above.
      animating = true;
      moneyTotal = 0;
      for (const auto& drop : dropList)
        if (drop.type == kMoneyDrop && drop.value >= 1) moneyTotal += drop.value;
      moneyStep = StepOf(moneyTotal);
      SetText(expLabel, std::to_string(fight->addExp));
      expTotal = fight->addExp;
      expStep = StepOf(expTotal);
      SetDropCard();
    }
    if (levelRaised) {
      PlaySound(SoundResource::CardLevelUp);
      SetShown(levelUpPanel, true);
      RefreshLevUpData();
      if (titleSprite) {
        titleSprite->SetSpriteName(std::string(kLevelUpTitleSprite));
        titleSprite->MakePixelPerfect();
      }
      // After a level-up the first press only closes that panel; OnMainWindow then installs the
      // handler for the next press.
      if (confirmButton)
        UIEventListener::Get(confirmButton)->onClick.Set(eng::Bind(this, &BattleEndController::OnMainWindow));
    } else {
      PlaySound(fight->isWin ? SoundResource::BattleWin : SoundResource::BattleLose);
      SetShown(levelUpPanel, false);
      SetResultHandler();
      if (fight->isWin) {
        ShowVictoryTitle();
        SetShown(rewardPanel, true);
      }
    }
  }
  // Outside the check for a pending result, so the top bar is refreshed on each filling.
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(MainUILogic::kRefreshTopBar, {}, eng::SendMessageOptions::DontRequireReceiver);
}

// Gives card and item drops a slot each in their order in dropList; money is left to the counter.
// Slots put to use are queued in shownDropSlots, the order in which Update reveals them.
void BattleEndController::SetDropCard() {
  std::vector<Games::LogicObject::DropBag> kept;
  for (const auto& drop : dropList)
    if (drop.type == kCardDrop || drop.type == kItemDrop) kept.push_back(drop);
  if (kept.empty()) {
    SetShown(rewardPanel, false);
    return;
  }
  // Hidden first, so that slots beyond the number of drops do not keep the pictures of an earlier
  // fight.
  for (const auto& slot : dropSlots) SetShown(slot, false);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i >= dropSlots.size()) {
      eng::Debug::LogError("Battle result: " + std::to_string(kept.size()) + " drops for " +
                           std::to_string(dropSlots.size()) + " slots; the rest are not shown");
      break;
    }
    const auto& slot = dropSlots[i];
    if (!slot) continue;
    const auto icon = ChildOf(slot, SlotIconChild);
    const auto iconSprite = icon ? icon->GetComponent<UISprite>() : eng::Ref<UISprite>();
    SetShown(slot, true);
    if (kept[i].type == kCardDrop) {
      SetShown(ChildOf(slot, SlotFrameChild), true);
      SetShown(icon, true);
      if (const auto cardIcon = slot->GetComponent<CardIcon>()) cardIcon->SetCardTemplateID(kept[i].value);
      Obj_MyselfPlayer::GetMe()->ChangeHeroInfoState(kept[i].value, kHandbookSeen);
    } else {
      // The slot may have shown a card before, so the frame is switched off here and on again for
      // cards.
      SetShown(ChildOf(slot, SlotFrameChild), false);
      SetShown(icon, true);
      const auto* item = TableManager::GetItemByID(kept[i].value);
      if (!item) eng::Debug::LogError("Battle result: no Item row " + std::to_string(kept[i].value));
      if (iconSprite) iconSprite->SetSpriteName(item ? item->get_Icon() : std::string());
    }
    if (icon) icon->transform()->SetLocalScale({kIconScale, kIconScale, 1.0f});
    // A finished fade enabled again would end at once: every showing starts them from the start.
    for (const auto child : kFadedChildren)
      if (const auto fade = Fade(slot, child)) {
        // The fades stay disabled after the rewind; Update enables them when the slot's turn
        // comes.
        fade->SetEnabled(false);
        fade->Reset();
      }
    shownDropSlots.push_back(slot);
  }
}

void BattleEndController::Update() {
  Count(moneyShown, moneyStep, moneyTotal, moneyLabel);
  Count(expShown, expStep, expTotal, expLabel);

  if (revealIndex < static_cast<int32_t>(shownDropSlots.size())) {
    const auto previous = revealIndex > 0 ? Fade(shownDropSlots[static_cast<size_t>(revealIndex - 1)], SlotFadeChild)
                                          : eng::Ref<TweenAlpha>();
    // The first slot starts at once, and a later one when the fade before it has reached
    // kNextRevealAlpha. A previous slot without a fade holds nothing up, but still at most one
    // slot starts per frame.
    if (revealIndex == 0 || !previous || previous->alpha() >= kNextRevealAlpha) {
      for (const auto child : kFadedChildren)
        if (const auto fade = Fade(shownDropSlots[static_cast<size_t>(revealIndex)], child)) fade->SetEnabled(true);
      ++revealIndex;
    }
  }

  // Scaled by the frame time, so the bar keeps its pace at any frame rate, while the counters
  // above move once per frame.
  if (animating) UpdateBar(kBarSpeed * eng::Time::deltaTime());
}

// Fills the bar once for each level gained, then stops at the share of the current level. From
// level 4 to 6 it fills twice, and with 20 of 80 experience it then ends at 0.25.
void BattleEndController::UpdateBar(float step) {
  if (!expSlider) {
    animating = false;
    return;
  }
  const int32_t level = Obj_MyselfPlayer::GetMe()->level;
  if (shownLevel < level) {
    if (expSlider->sliderValue() >= 1.0f) {
      ++shownLevel;
      SetText(levelLabel, std::to_string(shownLevel));
      expSlider->SetSliderValue(0.0f);
    }
    expSlider->SetSliderValue(expSlider->sliderValue() + step);
    return;
  }
  const int32_t need = LevelNeed(level);
  const float target = need > 0 ? static_cast<float>(Obj_MyselfPlayer::GetMe()->exp) / static_cast<float>(need) : 1.0f;
  if (expSlider->sliderValue() + step < target) {
    expSlider->SetSliderValue(expSlider->sliderValue() + step);
  } else {
    // The last step lands on the target itself instead of passing it, and ends the animation.
    expSlider->SetSliderValue(target);
    animating = false;
  }
}

// UpdateBar asks again frame after frame, so reportedLevels_ holds a level without a need to one
// error line per filling. Callers take 0 or less as a full bar, which also keeps them from
// dividing by it.
int32_t BattleEndController::LevelNeed(int32_t level) {
  const auto* row = TableManager::GetIdexperienceByID(level);
  const int32_t need = row ? row->get_IDExperience() : 0;
  if (need <= 0 && std::find(reportedLevels_.begin(), reportedLevels_.end(), level) == reportedLevels_.end()) {
    reportedLevels_.push_back(level);
    eng::Debug::LogError("Battle result: no experience need for level " + std::to_string(level) +
                         "; the bar shows full");
  }
  return need;
}

void BattleEndController::RefreshLevUpData() {
  const auto* me = Obj_MyselfPlayer::GetMe();
  const auto* row = TableManager::GetIdexperienceByID(me->level);
  // Both arrays and the three lists of child names used below share one order, tied by the index;
  // a change of order in one must be made in all.
  const std::array<int32_t, 4> before{me->beforeExpMax, me->beforeBagMax, me->beforeLeadership, me->beforeFriendNumMax};
  // The first limit is read from the row of the new level, 0 without one; the others are the
  // player's present values.
  const std::array<int32_t, 4> now{row ? row->get_IDPhysicalValue() : 0, me->bagMax, me->leadership, me->friendNumMax};
  SetText(PanelLabel(levelUpPanel, OldLevelChild), std::to_string(me->beforeLevel));
  SetText(PanelLabel(levelUpPanel, NewLevelChild), std::string(kRaisedPrefix) + std::to_string(me->level));
  for (size_t i = 0; i < before.size(); ++i) {
    SetText(PanelLabel(levelUpPanel, OldLimitChildren[i]), std::to_string(before[i]));
    const bool raised = now[i] > before[i];
    SetText(PanelLabel(levelUpPanel, NewLimitChildren[i]), std::string(raised ? kRaisedPrefix : kUnchangedPrefix) +
                                                               std::to_string(now[i]) + std::string(kValueSuffix));
    const auto arrow = ChildOf(levelUpPanel, ArrowChildren[i]);
    if (const auto sprite = arrow ? arrow->GetComponent<UISprite>() : eng::Ref<UISprite>())
      sprite->SetSpriteName(std::string(raised ? kRaisedArrowSprite : kUnchangedArrowSprite));
  }
}

void BattleEndController::OnMainWindow(eng::Ref<eng::GameObject>) {
  // Fill played the level-up sound in place of this one, so the victory is heard now.
  PlaySound(SoundResource::BattleWin);
  if (confirmButton)
    UIEventListener::Get(confirmButton)->onClick.Remove(eng::Bind(this, &BattleEndController::OnMainWindow));
  SetShown(levelUpPanel, false);
  ShowVictoryTitle();
  SetShown(rewardPanel, true);
  // Comes after the removal above, so the next press goes on from the rewards instead of repeating
  // this step.
  SetResultHandler();
}

void BattleEndController::HeroInfoWindowClick(eng::Ref<eng::GameObject>) {
  if (confirmButton)
    UIEventListener::Get(confirmButton)->onClick.Remove(eng::Bind(this, &BattleEndController::HeroInfoWindowClick));
  // Set before the message goes out, so that the source is in place when the detail window opens.
  Obj_MyselfPlayer::GetMe()->heroDetailSource = kBattleResultSource;
  SendToRoot(MainUILogic::kOnHeroInfoDetailWindow);
}

void BattleEndController::OnConfirmButtonClick(eng::Ref<eng::GameObject>) {
  auto guide = GuideManager::get_Instance();
  // Without a guide manager the tutorial counts as finished.
  const int32_t step = guide ? guide->guideStep : GuideManager::GUIDE_END;
  eng::Debug::Log("Battle result left at tutorial step " + std::to_string(step));
  if (confirmButton)
    UIEventListener::Get(confirmButton)->onClick.Remove(eng::Bind(this, &BattleEndController::OnConfirmButtonClick));
  // At this step the tutorial takes over, and the message that opens the friendship window is not
  // sent.
  if (step == kGuideStepHandOver) {
    guide->checkGuideState(kGuideSub);
    return;
  }
  SendToRoot(MainUILogic::kOnFriendShipSettleWindow);
}

void BattleEndController::OnDisable() {
  SetText(moneyLabel, std::string(kPlaceholderText));
  SetText(expLabel, std::string(kPlaceholderText));
  moneyTotal = moneyShown = moneyStep = 0;
  expTotal = expShown = expStep = 0;
  // SetDropCard only appends, so slots left here would be revealed again in the next showing; the
  // index must go back to 0 along with the list.
  shownDropSlots.clear();
  revealIndex = 0;
  animating = false;
}

void BattleEndController::SetResultHandler() {
  if (!confirmButton) return;
  // Read at the time of the call: with hero ids waiting, the press opens their details, otherwise
  // it leaves the result.
  const bool details = !Obj_MyselfPlayer::GetMe()->heroDetailIdList.empty();
  UIEventListener::Get(confirmButton)
      ->onClick.Set(details ? eng::Bind(this, &BattleEndController::HeroInfoWindowClick)
                            : eng::Bind(this, &BattleEndController::OnConfirmButtonClick));
}

void BattleEndController::ShowVictoryTitle() const {
  if (!titleSprite) return;
  titleSprite->SetSpriteName(std::string(kVictoryTitleSprite));
  titleSprite->MakePixelPerfect();
}

void BattleEndController::SendToRoot(std::string_view message) const {
  if (mainUIObject) mainUIObject->SendMessage(message, {}, eng::SendMessageOptions::DontRequireReceiver);
}
