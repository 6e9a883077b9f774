/*
 * Runs the level-up screen, where a target card is fed up to six material cards. The target and
 * the materials live in the player object as curUpdateCard and updateMaterials, which the picker
 * window shares; each showing finds them again by id, and CardUpdatePreview works out the figures.
 * A press sends the feed, and the reply is judged by whether the target's record was replaced.
 * After a successful feed the materials fly to the target while Update counts the cost and
 * experience labels down and runs the level bar. The flags effectBusy_, counting_, barAnimating_
 * and levelRise_ tie these steps together.
 */
#include "screens/cards/CardUpdateController.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "core/PlayerPrefsX.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardIcon.h"
#include "core/roots/CardLarge.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "itween/iTween.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenScale.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "ngui/UISpriteAnimation.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardOrders.h"
#include "screens/cards/CardUpdatePreview.h"
#include "screens/cards/GrowthContext.h"
#include "screens/cards/GrowthWidgets.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideUpdate.h"

namespace {

using UiEdits::SetShown;
using UiEdits::SetText;

using GrowthContext::AtUpdateStep;
using GrowthContext::Me;

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

void Value(const eng::Ref<UISlider>& slider, float value) {
  if (slider) slider->SetSliderValue(value);
}

// The integer a label shows; an empty or unreadable text counts as 0.
int32_t IntOf(const eng::Ref<UILabel>& label) {
  if (!label) return 0;
  const std::string& text = label->text();
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text: "120" gives 120, while "120x", a leading plus sign or a
  // number too large for int32_t gives 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Null when the card has no Card row or that row's skill is not in the table, so callers test the
// result before reading it.
const QvGame::Table::Tab_Skill* SkillOf(const Games::LogicObject::UserCardItem& card) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  return row ? TableManager::GetSkillByID(row->get_SkillVol()) : nullptr;
}

// Restarts a label's blink from transparent to opaque.
void Restart(const eng::Ref<TweenAlpha>& tween) {
  if (!tween) return;
  tween->from = 0.0f;
  tween->to = 1.0f;
  tween->Reset();
  tween->SetEnabled(true);
}

void StopTween(const eng::Ref<TweenAlpha>& tween) {
  if (tween) tween->SetEnabled(false);
}

// Switching the tween off alone would leave the object at whatever size the pulse had reached, so
// the scale is put back to one.
void StopPulse(const eng::Ref<TweenScale>& pulse) {
  if (!pulse) return;
  pulse->SetEnabled(false);
  pulse->SetScale(eng::Vector3::one());
}

}  // namespace

// Binds message names to methods. OnUpdateHeroRet gives iTween the name kAnimationComplete as the
// end of each flight, so that binding must stay for flights to be put away.
void CardUpdateController::Messages(eng::MessageTable<CardUpdateController>& t) {
  t.On(std::string(kOnSelectHero), &CardUpdateController::OnSelectHero);
  t.On(std::string(kOnSelectMaterial), &CardUpdateController::OnSelectMaterial);
  t.On(std::string(kOnUpdateHero), &CardUpdateController::OnUpdateHero);
  t.On(std::string(kOnTopLeftBtn), &CardUpdateController::OnTopLeftBtn);
  t.On(std::string(kAnimationComplete), &CardUpdateController::AnimationComplete);
  t.On(std::string(kCurLevelLabelTweenFinished), &CardUpdateController::CurLevelLabelTweenFinished);
  t.On(std::string(kUpdateLabelTweenFinished), &CardUpdateController::UpdateLabelTweenFinished);
}

// Gives the player's own array, not a copy: although the method is const, writing through the
// result changes the selection itself, which is how ClearMaterials empties it.
std::array<std::shared_ptr<CardUpdateController::Card>, 6>& CardUpdateController::Materials() const {
  return Me().updateMaterials;
}

eng::Ref<eng::GameObject> CardUpdateController::Child(std::string_view name) const {
  const auto found = transform()->Find(name);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

// OnEnable does nothing while mainRoot_ is empty, so it is run again here once the root has been
// looked up.
void CardUpdateController::Start() {
  if (const auto root = MainUILogic::FindRoot("CardUpdateController")) mainRoot_ = root;
  OnEnable();
}

void CardUpdateController::OnEnable() {
  if (!mainRoot_) return;
  auto logic = mainRoot_->GetComponent<MainUILogic>();
  if (logic) logic->SetMainUIBottomBarActive(true);
  // Leaving in the middle of an effect switches off the animation whose end would clear this flag
  // in Update, so without this line both selection buttons would stay blocked.
  effectBusy_ = false;
  auto& me = Me();
  // The target is found again by its id: a reply may have rebuilt the bag since it was chosen.
  target_ = me.curUpdateCard ? me.GetUserCardByGUID(me.curUpdateCard->cardGuid) : nullptr;
  me.curUpdateCard = target_;
  // The picker offers no card without its Card row, but a reply may have given the chosen card
  // another template: without the row nothing of the feed can be worked out, and the server
  // would charge for it all the same.
  if (target_ && !CardOrders::HasCardRow(*target_)) {
    eng::Debug::LogError("CardUpdateController: card " + std::to_string(target_->cardGuid) + " has template " +
                         std::to_string(target_->templateID) + " without a Card row; it cannot be levelled up");
    BoxManager::showMessageByID(kCardNotUsablePopup);
    target_ = nullptr;
    me.curUpdateCard = nullptr;
  }
  if (target_) {
    // Materials are looked up again by id too. A slot is emptied if its card is no longer owned,
    // has become protected, has joined the fight array or has no Card row; otherwise it takes the
    // current record.
    for (auto& slot : me.updateMaterials) {
      if (!slot) continue;
      const auto owned = me.GetUserCardByGUID(slot->cardGuid);
      slot =
          owned && !owned->isProtected && !owned->IsInFightArray() && CardOrders::HasCardRow(*owned) ? owned : nullptr;
    }
    const auto last = logic ? logic->GetLastWindow() : MainUILogic::ChildIndex::None;
    eng::Debug::Log("CardUpdateController: shown with card " + std::to_string(target_->cardGuid));
    eng::Debug::Log("CardUpdateController: last window " + std::to_string(static_cast<int32_t>(last)));
    // A full-level target is kept only when the last window was the picker, since a feed may still
    // raise its skill. Coming from another window, or with no MainUILogic to ask, the screen
    // starts empty.
    if (target_->IsFullLevel() && last != MainUILogic::ChildIndex::CultivateSelect) {
      me.curUpdateCard = nullptr;
      target_ = nullptr;
      me.updateMaterials = {};
    }
  } else {
    me.updateMaterials = {};
  }
  levelRise_ = false;
  // Cleared before the refreshes because CalculateUpdateData writes a cost only when the materials
  // provide something. An old cost left here would be compared with the player's money by
  // OnUpdateHero.
  SetText(costLabel, std::string(kZeroText));
  // RefreshHero goes first: it shows the current bar and hides the preview bar, and
  // RefreshMaterials then corrects that choice according to the materials.
  RefreshHero();
  RefreshMaterials();
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
}

void CardUpdateController::OnDisable() {
  EndResult();
  AnimationFresh();
  EffFresh();
}

// The countdown and the bar run belong to one showing: leaving ends them at their final figures
// (the hidden window's coroutines end with it), so a later showing starts from its own state and
// a press reads its own cost.
void CardUpdateController::EndResult() {
  // With neither running, the labels already show settled figures and are left alone.
  if (!counting_ && !barAnimating_) return;
  counting_ = false;
  barAnimating_ = false;
  SetText(costLabel, std::string(kZeroText));
  SetText(providedLabel, std::string(kZeroText));
  RefreshHero();
}

void CardUpdateController::Update() {
  // The bar runs before the countdown, so a bar that finishes in this frame lets RunCountdown
  // finish in the same frame.
  RunBar();
  // The target effect has played out: the picker may open again.
  if (targetEffect) {
    auto animation = targetEffect->GetComponent<UISpriteAnimation>();
    // Enabled but no longer playing means that the animation AnimationComplete started has ended.
    // Disabling it below makes this happen once per feed.
    if (animation && animation->enabled() && !animation->isPlaying()) {
      animation->SetEnabled(false);
      animation->Reset();
      targetEffect->SetActive(false);
      StopPulse(pulse);
      effectBusy_ = false;
    }
  }
  RunCountdown();
}

// Starts from the level and bar shown before the feed and moves towards the new record, a full bar
// taking about one second. From level 3 at 0.4 to level 5, it fills the remaining 0.6, fills all
// of level 4, then starts level 5 from empty and climbs to that level's share.
void CardUpdateController::RunBar() {
  if (!barAnimating_ || !curBar) return;
  const auto& card = Me().curUpdateCard;
  if (!card) {
    // With no card left to run towards the run must end, as RunCountdown does not finish while
    // barAnimating_ is set.
    barAnimating_ = false;
    return;
  }
  const float dt = eng::Time::deltaTime();
  // A level the reply gives above the template's maximum has no bar of its own to run through.
  const int32_t reached = std::min(card->level, CardUpdatePreview::MaxLevelOf(*card));
  if (displayedLevel_ < reached) {
    if (curBar->sliderValue() >= 1.0f) {
      curBar->SetSliderValue(0.0f);
      ++displayedLevel_;
      SetText(curLevelLabel, std::to_string(displayedLevel_));
    }
    curBar->SetSliderValue(curBar->sliderValue() + dt);
    return;
  }
  // At the maximum level there is no next level to fill towards, so the bar ends empty.
  const float goal = card->level >= CardUpdatePreview::MaxLevelOf(*card)
                         ? 0.0f
                         : CardUpdatePreview::BarOf(card->level, card->curLevExp);
  const float next = curBar->sliderValue() + dt;
  // The last step lands exactly on the goal: at 0.24 with a goal of 0.25 and a frame of 0.02, the
  // next value would be 0.26, so 0.25 is set instead. A bar already past the goal is set to it at
  // once.
  if (curBar->sliderValue() < goal && next < goal) {
    curBar->SetSliderValue(next);
    return;
  }
  curBar->SetSliderValue(goal);
  // While the bar runs, HP and attack keep their figures from before the feed. This writes the
  // final ones, and also the real level when it lies above the maximum where displayedLevel_
  // stopped.
  RefreshHero();
  barAnimating_ = false;
}

// Takes one step off each figure per frame. A cost of 100 with a step of 33 shows 67, 34, 1 and
// then zero; costValue_ itself stays at 1 and later frames write zero again.
void CardUpdateController::RunCountdown() {
  if (!counting_) return;
  if (expValue_ - expStep_ > 0) {
    expValue_ -= expStep_;
    SetText(providedLabel, std::to_string(expValue_));
  } else {
    SetText(providedLabel, std::string(kZeroText));
  }
  if (costValue_ - costStep_ > 0) {
    costValue_ -= costStep_;
    SetText(costLabel, std::to_string(costValue_));
  } else {
    SetText(costLabel, std::string(kZeroText));
  }
  // The labels are read rather than the fields, because the fields stop at their last value above
  // zero.
  const bool zero = providedLabel && costLabel && providedLabel->text() == kZeroText && costLabel->text() == kZeroText;
  // While the bar still runs the countdown stays on, and the refresh waits for a later frame.
  if (zero && !barAnimating_) {
    counting_ = false;
    RefreshMaterials();
    RefreshTopBar();
  }
}

void CardUpdateController::OnSelectHero() {
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
  if (effectBusy_) return;
  auto& me = Me();
  me.selectHeroMode = 1;
  // Both selections open the same window with the same mode; this flag tells them apart, true for
  // the target and false for materials. It is set before the window opens.
  me.selectHeroFlag = true;
  if (auto logic = mainRoot_ ? mainRoot_->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>())
    logic->OnCultivateSelectWindow();
}

void CardUpdateController::OnSelectMaterial() {
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
  // Materials are valued against a target, so without one there is nothing to choose for.
  if (!target_ || effectBusy_) return;
  auto& me = Me();
  me.selectHeroMode = 1;
  me.selectHeroFlag = false;
  if (auto logic = mainRoot_ ? mainRoot_->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>()) {
    logic->OnCultivateSelectWindow();
    // The bottom bar is hidden for choosing materials only; OnEnable shows it again when this
    // screen returns.
    logic->SetMainUIBottomBarActive(false);
  }
}

void CardUpdateController::OnUpdateHero() {
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
  if (!target_) return;
  // The cost is the figure CalculateUpdateData wrote into the label, so that label must hold the
  // preview's cost when the button is pressed. Money equal to the cost is enough: 500 against 500
  // goes on, 499 brings the popup.
  if (Me().money < IntOf(costLabel)) {
    BoxManager::showMessageByID(kMoneyShortPopup);
    return;
  }
  // At the maximum level the player is asked first, since at best the skill can still rise.
  if (target_->level == CardUpdatePreview::MaxLevelOf(*target_)) {
    const auto* skill = SkillOf(*target_);
    // A skill at 3 of 10 can rise; one at 10 of 10, or a card without a skill row, cannot and gets
    // the other popup.
    const bool skillCanRise = skill && target_->skillLevel < skill->get_SkillMaxlevel();
    BoxManager::showMessageByID(skillCanRise ? kLevelCannotRisePopup : kNothingCanRisePopup);
    if (const auto yes = BoxManager::getYesButton()) {
      // Yes sends the feed whichever of the two popups is shown. The handler holds its own
      // reference and tests it, as the answer may come after this screen is gone.
      UIEventListener::Get(yes)->onClick +=
          [self = eng::Ref<CardUpdateController>(this)](eng::Ref<eng::GameObject> go) {
            if (self) self->SendUpdateMessage(go);
          };
    }
    if (const auto no = BoxManager::getNoButton(); no && skillCanRise) {
      UIEventListener::Get(no)->onClick += [self = eng::Ref<CardUpdateController>(this)](eng::Ref<eng::GameObject> go) {
        if (self) self->CancelUpdateCard(go);
      };
    }
    return;
  }
  SendUpdateMessage({});
}

void CardUpdateController::SendUpdateMessage(eng::Ref<eng::GameObject>) {
  auto& sender = card_net::NetworkSender::Instance();
  const auto& materials = Materials();
  // The ids are kept because the reply may replace the bag, and both the flights and FeedDone
  // still need to know which slots were sent. An empty slot is stored as -1.
  for (size_t i = 0; i < sent_.size(); ++i) sent_[i] = materials[i] ? materials[i]->cardGuid : -1;
  // The record itself is kept, not just its id, to be compared by address with the one owned after
  // the reply. Holding it also keeps its memory from being reused, so a new record can never have
  // the same address.
  sentTargetRecord_ = target_ ? Me().GetUserCardByGUID(target_->cardGuid) : nullptr;
  const eng::Ref<CardUpdateController> self(this);
  // During the lesson the reply goes through sendFinishStep, which moves the guide on before the
  // result is played.
  if (AtUpdateStep()) {
    sender.CardUpdate([self](bool ok) {
      if (self) self->sendFinishStep(ok);
    });
  } else {
    sender.CardUpdate([self](bool ok) {
      if (self) self->OnUpdateHeroRet(ok);
    });
  }
}

void CardUpdateController::sendFinishStep(bool ok) {
  // Unanswered, the player's data asked again says whether the feed was done; a feed not done
  // leaves the lesson where it is, never told as levelled up.
  if (!ok && !FeedDone()) {
    eng::Debug::Log("CardUpdateController: the lesson's feed was not done; the lesson waits");
    return;
  }
  GuideUpdate::get_Instance()->NextStep();
  // An unanswered feed that FeedDone confirmed is passed on as answered; with false,
  // OnUpdateHeroRet would treat it as failed.
  recFinishStep(true);
}

// One sent material missing from the bag is enough to count the feed as done. Slots that were
// empty are skipped, so with nothing sent the result is false.
bool CardUpdateController::FeedDone() const {
  return std::any_of(sent_.begin(), sent_.end(),
                     [](int64_t guid) { return guid != -1 && !Me().GetUserCardByGUID(guid); });
}

void CardUpdateController::recFinishStep(bool ok) { OnUpdateHeroRet(ok); }

void CardUpdateController::OnUpdateHeroRet(bool ok) {
  auto& me = Me();
  // Taken and cleared in one step, so a record serves one reply only.
  const std::shared_ptr<Card> sentTarget = std::exchange(sentTargetRecord_, nullptr);
  // The server answers a refused feed with the model unchanged: keep the selection, play nothing.
  // Refused by code or unanswered (the player's data asked again), the screen shows what is
  // still owned and may be fed again.
  if (!ok || !sentTarget || me.GetUserCardByGUID(sentTarget->cardGuid) == sentTarget) {
    eng::Debug::Log(std::string("CardUpdateController: the feed was ") + (ok ? "refused" : "not answered") +
                    "; the selection stays");
    sent_.fill(-1);
    RefreshHero();
    RefreshMaterials();
    return;
  }

  effectBusy_ = true;
  // Several flights may land, but only the first to arrive lights the target effect.
  heroEffectLit_ = false;
  // Cleared before the call below, which then ends the blinking and shows the current level at
  // full strength.
  levelRise_ = false;
  FreshLabelTweenEffect();

  const eng::Vector3 destination = targetEffect ? targetEffect->transform()->position() : eng::Vector3{};
  for (size_t i = 0; i < sent_.size(); ++i) {
    // Only slots that were sent and have a flight object take part.
    if (sent_[i] == -1 || !slotFlights[i]) continue;
    const auto& flight = slotFlights[i];
    flight->SetActive(true);
    if (auto animation = flight->GetComponent<UISpriteAnimation>()) animation->SetEnabled(true);
    StartCoroutine(MaterialUseComplete());
    iTween::Args args;
    args.position = destination;
    args.time = kFlightTime;
    args.delay = kFlightDelay;
    args.oncomplete = std::string(kAnimationComplete);
    args.oncompletetarget = gameObject();
    // The flight is handed back to AnimationComplete, so that it knows which object to put away.
    args.oncompleteparams = flight;
    iTween::MoveTo(flight, args);
  }
  sent_.fill(-1);

  // The countdown starts from the previewed figures, so they are read here, before later refreshes
  // can rewrite the labels.
  costValue_ = IntOf(costLabel);
  expValue_ = IntOf(providedLabel);
  // Whole division gives 0 for a value below kCountdownFrames, and the countdown would then stand
  // still, so the step is at least 1.
  costStep_ = std::max(costValue_ / kCountdownFrames, 1);
  expStep_ = std::max(expValue_ / kCountdownFrames, 1);

  SetShown(curLevelLabel, true);
  SetShown(newLevelLabel, false);
  SetShown(previewBar, false);
  SetShown(hpGainLabel, false);
  SetShown(attackGainLabel, false);
  if (pulse) pulse->SetEnabled(true);
  counting_ = true;

  // target_ still points at the record from before the reply. Its id is used to fetch the present
  // one, which RunBar and the final refresh read.
  const int64_t guid = target_ ? target_->cardGuid : -1;
  me.ResetCultivateData();
  me.curUpdateCard = me.GetUserCardByGUID(guid);
  target_ = me.curUpdateCard;

  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(SoundResource::CardLevelUp), false);
  RefreshTopBar();
  // The skill level changes at once, whereas level, HP and attack wait for the bar to finish.
  FreshSkill();
  SetConfirm(false);
}

// Holds back the bar run and the emptying of the slots for kMaterialsGoneAfter seconds after the
// reply, so the slots stay filled while the effect begins.
eng::Coroutine CardUpdateController::MaterialUseComplete() {
  co_await eng::WaitForSeconds{kMaterialsGoneAfter};
  barAnimating_ = true;
  ClearMaterials();
}

// Called at the end of each flight: the first one starts the target effect, and every one is
// hidden and returned to its resting place for the next feed.
void CardUpdateController::AnimationComplete(eng::Ref<eng::GameObject> effect) {
  if (!heroEffectLit_ && targetEffect) {
    heroEffectLit_ = true;
    targetEffect->SetActive(true);
    if (auto animation = targetEffect->GetComponent<UISpriteAnimation>()) {
      animation->SetEnabled(true);
      animation->Reset();
    }
    if (auto sprite = targetEffect->GetComponent<UISprite>()) sprite->SetEnabled(true);
  }
  if (!effect) return;
  effect->SetActive(false);
  effect->transform()->SetLocalPosition({0.0f, 0.0f, kEffectRestZ});
  if (auto animation = effect->GetComponent<UISpriteAnimation>()) animation->SetEnabled(false);
}

// While a level rise is previewed the two level labels take turns. This hides the current level
// and fades in the new one, and UpdateLabelTweenFinished does the reverse; stopping the outgoing
// tween leaves one running at a time.
void CardUpdateController::CurLevelLabelTweenFinished() {
  SetShown(curLevelLabel, false);
  StopTween(GrowthWidgets::TweenOf(curLevelLabel));
  SetShown(newLevelLabel, true);
  Restart(GrowthWidgets::TweenOf(newLevelLabel));
}

void CardUpdateController::UpdateLabelTweenFinished() {
  SetShown(newLevelLabel, false);
  StopTween(GrowthWidgets::TweenOf(newLevelLabel));
  SetShown(curLevelLabel, true);
  Restart(GrowthWidgets::TweenOf(curLevelLabel));
}

void CardUpdateController::OnTopLeftBtn() {
  // The use of the back button is counted only while the guide is running.
  if (GameManager::get_Instance()->isGuideMode()) PlayerPrefsX::CountUsage(kBackUsage);
  if (const auto root = MainUILogic::FindRoot("CardUpdateController")) root->SendMessage(MainUILogic::kReturnToMainUI);
}

void CardUpdateController::RefreshTopBar() {
  using Player = Obj_MyselfPlayer;
  if (const auto bar = eng::GameObject::FindWithTag(Player::MainWindowTag))
    bar->SendMessage(Player::RefreshTopBarMessage, {}, eng::SendMessageOptions::DontRequireReceiver);
}

// Without a target everything that describes a card is hidden and the placeholder shown. With one,
// the view goes back to the plain current state, and any preview has to be put on again by
// RefreshMaterials.
void CardUpdateController::RefreshHero() {
  const bool has = target_ != nullptr;
  SetShown(placeholder, !has);
  if (cardLarge) cardLarge->gameObject()->SetActive(has);
  SetShown(targetShown, has);
  for (const auto& deco : decorations) SetShown(deco, has);
  if (!has) {
    SetShown(curLevelLabel, false);
    SetShown(newLevelLabel, false);
    SetShown(curBar, false);
    SetShown(previewBar, false);
    return;
  }
  SetShown(curLevelLabel, true);
  if (cardLarge) cardLarge->SetCardTemplateID(target_->templateID);
  SetShown(newLevelLabel, false);
  SetShown(previewBar, false);
  SetShown(curBar, true);
  CalculateHeroData(false);
}

void CardUpdateController::CalculateHeroData(bool) {
  if (!target_) return;
  SetText(curLevelLabel, std::to_string(target_->level));
  // RunBar counts up from this level, so it must hold the level on display before a feed.
  displayedLevel_ = target_->level;
  SetText(hpLabel, std::to_string(target_->GetHp()));
  SetText(attackLabel, std::to_string(target_->GetAttack()));
  Value(curBar, CardUpdatePreview::CurrentBar(*target_));
  FreshSkill();
}

void CardUpdateController::FreshSkill() {
  const auto* skill = target_ ? SkillOf(*target_) : nullptr;
  const auto* display = skill ? TableManager::GetSkillDisplayByID(skill->get_Effect()) : nullptr;
  // Name and level appear or vanish together: a missing target, skill row or display row hides
  // both.
  SetShown(skillNameLabel, display != nullptr);
  SetShown(skillLevelLabel, display != nullptr);
  if (!display) return;
  SetText(skillNameLabel, LanguageManger::GetMe().GetWords(display->get_Name()));
  SetText(skillLevelLabel,
          std::to_string(target_->skillLevel) + kSeparator + std::to_string(skill->get_SkillMaxlevel()));
}

void CardUpdateController::RefreshMaterials() {
  const auto& materials = Materials();
  for (size_t i = 0; i < materials.size(); ++i) {
    const bool filled = materials[i] != nullptr;
    if (slotIcons[i]) {
      slotIcons[i]->gameObject()->SetActive(filled);
      if (filled) slotIcons[i]->SetCardTemplateID(materials[i]->templateID);
    }
    SetShown(slotEmpty[i], !filled);
  }
  const bool any = IsChoosedMaterials();
  const bool has = target_ != nullptr;
  // The two bars stand in for each other: the current bar without materials, the preview bar with
  // them.
  SetShown(curBar, has && !any);
  SetShown(previewBar, has && any);
  StopPulse(pulse);
  SetConfirm(any);
  const bool atMax = has && target_->level >= CardUpdatePreview::MaxLevelOf(*target_);
  SetShown(ratioLabel, has && !atMax && any);
  // At the maximum level there is no progress to preview, so the choice above is overruled and the
  // current bar stays even with materials chosen.
  if (atMax) {
    SetShown(previewBar, false);
    SetShown(curBar, true);
  }
  // This comes before EffFresh because it sets levelRise_, which decides there which level label
  // blinks.
  CalculateUpdateData();
  EffFresh();
}

// Fills the preview from the target and the chosen materials. The early returns for no target,
// missing rows or nothing provided leave levelRise_ and the cost label as they were, which is why
// OnEnable resets both beforehand.
void CardUpdateController::CalculateUpdateData() {
  if (!target_) {
    SetShown(previewPanel, false);
    return;
  }
  const auto preview = CardUpdatePreview::Of(*target_, Materials());
  if (!preview.rowsPresent) {
    SetShown(previewPanel, false);
    SetShown(ratioLabel, false);
    return;
  }
  // Experience provided against experience missing: 120 and 300 appear as the two numbers with
  // kSeparator between them.
  SetText(ratioLabel, std::to_string(preview.provided) + kSeparator + std::to_string(preview.missing));
  if (preview.provided <= 0) {
    SetShown(previewPanel, false);
    return;
  }
  SetShown(previewPanel, true);
  const auto* skill = SkillOf(*target_);
  // The chance captions make sense only while the skill is below its maximum.
  const bool captions = IsChoosedMaterials() && skill && skill->get_SkillMaxlevel() != target_->skillLevel;
  for (const auto& caption : chanceCaptions) SetShown(caption, captions);
  SetText(chanceLabel, CardUpdatePreview::ChanceText(preview.chance));
  // More than display: OnUpdateHero checks the money against this label, and the countdown starts
  // from it.
  SetText(costLabel, std::to_string(preview.cost));
  // At the maximum level the chance and cost written above stay, but experience and gains are
  // blanked, since only the skill can still change.
  if (preview.atMaxLevel) {
    SetText(providedLabel, std::string(kZeroText));
    SetShown(hpGainLabel, false);
    SetShown(attackGainLabel, false);
    SetShown(newLevelLabel, false);
    SetShown(curLevelLabel, true);
    levelRise_ = false;
    return;
  }
  if (preview.levelRise()) {
    SetShown(curLevelLabel, false);
    SetShown(newLevelLabel, true);
    SetText(newLevelLabel, std::to_string(preview.level));
    SetShown(hpGainLabel, true);
    SetText(hpGainLabel, std::string(kGainPrefix) + std::to_string(preview.hpGain));
    SetShown(attackGainLabel, true);
    SetText(attackGainLabel, std::string(kGainPrefix) + std::to_string(preview.attackGain));
  } else {
    SetShown(hpGainLabel, false);
    SetShown(attackGainLabel, false);
    SetShown(newLevelLabel, false);
    SetShown(curLevelLabel, true);
  }
  Value(previewBar, preview.bar);
  levelRise_ = preview.levelRise();
  SetText(providedLabel, std::to_string(preview.provided));
  SetConfirm(true);
}

float CardUpdateController::CalculateSkillUpdateRate(const std::array<std::shared_ptr<Card>, 6>& materials) const {
  return target_ ? CardUpdatePreview::SkillChance(*target_, materials) : 0.0f;
}

void CardUpdateController::ClearMaterials() {
  Materials() = {};
  RefreshMaterials();
}

void CardUpdateController::ClearHero() { RefreshHero(); }

bool CardUpdateController::IsChoosedMaterials() const {
  for (const auto& m : Materials())
    if (m) return true;
  return false;
}

void CardUpdateController::AnimationFresh() {
  for (const auto& flight : slotFlights) {
    if (!flight) continue;
    // The move is stopped before the flight is put back, or it would carry the object off again.
    iTween::Stop(flight);
    flight->SetActive(false);
    if (auto animation = flight->GetComponent<UISpriteAnimation>()) {
      animation->Reset();
      animation->SetEnabled(false);
    }
    flight->transform()->SetLocalPosition({0.0f, 0.0f, kEffectRestZ});
  }
  if (!targetEffect) return;
  // Disabled as well as hidden, so that Update does not take it for an effect that has just played
  // out.
  if (auto animation = targetEffect->GetComponent<UISpriteAnimation>()) {
    animation->SetEnabled(false);
    animation->Reset();
  }
  if (auto sprite = targetEffect->GetComponent<UISprite>()) sprite->SetEnabled(false);
  targetEffect->SetActive(false);
}

// Restarts the glow on the empty slots, which is active only when there is a target to feed, and
// then the blinking of the level labels.
void CardUpdateController::EffFresh() {
  const bool has = target_ != nullptr;
  for (const auto& empty : slotEmpty) {
    const auto found = empty ? empty->transform()->Find(SlotEmptyPulseChild) : eng::Ref<eng::Transform>();
    if (!found) continue;
    const auto glow = found->gameObject();
    // The pulse starts over from transparent at every refresh.
    auto tween = glow->GetComponent<TweenAlpha>();
    // The tween is added on first use and found again on later refreshes.
    if (!tween) tween = glow->AddComponent<TweenAlpha>();
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->duration = 1.0f;
    tween->style = UITweener::Style::PingPong;
    tween->Reset();
    tween->SetAlpha(0.0f);
    tween->SetEnabled(true);
    glow->SetActive(has);
  }
  FreshLabelTweenEffect();
}

// With a level rise previewed, the new level blinks first and the current label's tween is made
// ready but left off until its turn. Otherwise both tweens stop and the current level alone is
// shown.
void CardUpdateController::FreshLabelTweenEffect() {
  const auto curTween = GrowthWidgets::TweenOf(curLevelLabel);
  const auto newTween = GrowthWidgets::TweenOf(newLevelLabel);
  if (curTween) curTween->Reset();
  if (newTween) newTween->Reset();
  if (levelRise_) {
    SetShown(curLevelLabel, false);
    if (curTween) {
      curTween->SetEnabled(false);
      curTween->from = 0.0f;
      curTween->to = 1.0f;
      curTween->Reset();
    }
    SetShown(newLevelLabel, true);
    Restart(newTween);
    SetShown(previewBar, true);
    const auto blink = previewBar ? previewBar->transform()->Find(PreviewBarBlinkChild) : eng::Ref<eng::Transform>();
    if (blink) Restart(blink->gameObject()->GetComponent<TweenAlpha>());
    return;
  }
  SetShown(curLevelLabel, true);
  // A blink stopped halfway would leave the label partly transparent, so full opacity is set by
  // hand.
  if (curLevelLabel) curLevelLabel->SetAlpha(1.0f);
  StopTween(curTween);
  StopTween(newTween);
  SetShown(newLevelLabel, false);
}

void CardUpdateController::SetConfirm(bool enabled) {
  if (confirmButton) confirmButton->set_isEnabled(enabled);
}

// These getters look their child up afresh on each call and give an empty reference when it is not
// found.
eng::Ref<eng::GameObject> CardUpdateController::getGuideCardItem() const { return Child(TargetSlotChild); }
eng::Ref<eng::GameObject> CardUpdateController::getGuideMaterialItem() const { return Child(MaterialAreaChild); }
eng::Ref<eng::GameObject> CardUpdateController::getGuideConfirmButton() const { return Child(ConfirmButtonChild); }
eng::Ref<eng::GameObject> CardUpdateController::getGuideReturnButton() const { return Child(BackButtonChild); }
