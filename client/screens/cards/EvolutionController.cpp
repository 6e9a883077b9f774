/*
 * Shows one card beside its evolved preview, works out whether it can evolve, sends the request
 * and plays the effects of a success. The chosen card arrives through the session's
 * curEvolutionCard, which OnEnable reads. Calculate then fills the slots and canEvolve_, and
 * FreshUI draws from them, so Calculate has to run first whenever the card or the bag has changed.
 * A reply either repeats that pair or starts a chain of effects that Update carries forward frame
 * by frame. Widgets showing a template are renamed to its id, which the tap handlers read back.
 */
#include "screens/cards/EvolutionController.h"

#include <string>

#include "core/ObjectNames.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardIcon.h"
#include "core/roots/CardLarge.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UITexture.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardOrders.h"
#include "screens/cards/GrowthContext.h"
#include "screens/cards/GrowthWidgets.h"
#include "tables/TableManager.h"

namespace {

using GrowthContext::Me;

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using E = EvolutionController;

using W = GrowthWidgets;

// A template without a Card row gives 0, so the level label then reads for example "12/0" and
// stays white.
int32_t MaxLevelOf(int32_t templateId) {
  const auto* row = TableManager::GetCardByID(templateId);
  return row ? row->get_MaxLevel() : 0;
}

// The card's active skill: its name and "level/maximum", both empty without the rows.
void ShowSkill(const E::Card& card, const eng::Ref<UILabel>& name, const eng::Ref<UILabel>& level) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  const auto* skill = row ? TableManager::GetSkillByID(row->get_SkillVol()) : nullptr;
  // The rows are followed from card to skill to display text. The name needs all three, the level
  // only the first two, so a skill without a display row still shows for example "3/10" under an
  // empty name.
  const auto* display = skill ? TableManager::GetSkillDisplayByID(skill->get_Effect()) : nullptr;
  UiEdits::SetText(name, display ? LanguageManger::GetMe().GetWords(display->get_Name()) : std::string());
  UiEdits::SetText(level,
                   skill ? std::to_string(card.skillLevel) + E::kSeparator + std::to_string(skill->get_SkillMaxlevel())
                         : std::string());
}

}  // namespace

void EvolutionController::Messages(eng::MessageTable<EvolutionController>& t) {
  t.On(std::string(kOnSelectHero), &E::OnSelectHero);
  t.On(std::string(kOnTargetCardIconBtn), &E::OnTargetCardIconBtn);
  t.On(std::string(kOnSelectMaterial), &E::OnSelectMaterial);
  t.On(std::string(kOnCardEvolution), &E::OnCardEvolution);
  t.On(std::string(kOnTopLeftBtn), &E::OnTopLeftBtn);
}

std::shared_ptr<EvolutionController::Card> EvolutionController::PreviewOf(const Card& card) {
  auto preview = std::make_shared<Card>();
  const auto* row = TableManager::GetCardByID(card.templateID);
  const auto* next = row ? TableManager::GetCardByID(row->get_NextCard()) : nullptr;
  const auto* shown = next ? next : row;
  // The id and the row in shown have to come from the same choice, or the preview would mix one
  // template's picture with another's level and star.
  preview->templateID = next ? row->get_NextCard() : card.templateID;
  preview->level = shown ? shown->get_LevelBase() : card.level;
  preview->star = shown ? shown->get_Star() : card.star;
  preview->skillLevel = card.skillLevel;
  preview->strengthenAttackTimes = card.strengthenAttackTimes;
  preview->strengthenHpTimes = card.strengthenHpTimes;
  return preview;
}

void EvolutionController::Start() {
  mainRoot_ = MainUILogic::FindRoot("EvolutionController");
  materials_ = {};
  FreshUI();
}

void EvolutionController::OnEnable() {
  // Until Start has found the main root this does nothing; Start draws the window itself.
  if (!mainRoot_) return;
  // ResetEffect clears animating_ but not this flag, so a chain cut short by leaving would
  // otherwise keep the card picker locked.
  effectBusy_ = false;
  auto& me = Me();
  // Found again by its id: a reply may have rebuilt the bag since the picker chose it.
  card_ = me.curEvolutionCard ? me.GetUserCardByGUID(me.curEvolutionCard->cardGuid) : nullptr;
  me.curEvolutionCard = card_;
  Calculate();
  FreshUI();
}

void EvolutionController::OnDisable() { ResetEffect(); }

// Also ends a chain cut short by leaving, so that its end never lands on a card chosen later.
void EvolutionController::ResetEffect() {
  for (const auto& effect : materialEffects) W::StopEffect(effect);
  W::StopEffect(stageOneEffect);
  W::StopEffect(stageTwoEffect);
  // The glow hangs under stageTwoHolder, not under the stage two effect, so stopping that effect
  // does not hide it.
  UiEdits::SetShown(StageTwoGlow(), false);
  animating_ = false;
}

eng::Ref<eng::GameObject> EvolutionController::StageTwoGlow() const {
  const auto found = stageTwoHolder ? stageTwoHolder->transform()->Find(StageTwoGlowChild) : eng::Ref<eng::Transform>();
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

// Refills ids_, materials_ and the two flags together and copies the materials to the session, so
// no slot of a former card remains in either place.
void EvolutionController::Calculate() {
  materials_ = {};
  ids_ = {};
  auto& me = Me();
  if (!card_) {
    canEvolve_ = false;
    me.evolutionMaterials = materials_;
    return;
  }
  const auto slots = CardOrders::EvolutionSlots(*card_, me.cardBagList, me.teamCards);
  ids_ = slots.ids;
  materials_ = slots.materials;
  for (size_t i = 0; i < countLabels.size(); ++i) {
    const auto& label = countLabels[i];
    if (!label) continue;
    // Three suitable cards read "3 owned" in green, none reads "0 owned" in red.
    label->SetText(std::to_string(slots.suitable[i]) + std::string(kCountSuffix));
    label->SetColor(slots.suitable[i] > 0 ? Color::green() : Color::red());
  }
  me.evolutionMaterials = materials_;
  // A card without an Evolve row has nothing to evolve with.
  allFound_ = slots.rowFound && slots.AllFound();
  // Both conditions are needed: a card with every material found but below its full level still
  // cannot evolve.
  canEvolve_ = allFound_ && card_->IsFullLevel();
}

void EvolutionController::FreshUI() {
  if (card_) {
    preview_ = PreviewOf(*card_);
    UiEdits::SetShown(currentCard, true);
    if (currentCard) currentCard->SetCardTemplateID(card_->templateID);
    UiEdits::SetShown(evolvedCard, true);
    if (evolvedCard) {
      evolvedCard->SetCardTemplateID(preview_->templateID);
      // OnTargetCardIconBtn takes the id from this name and ignores a tap unless it is positive.
      evolvedCard->gameObject()->SetName(std::to_string(preview_->templateID));
    }
    UiEdits::SetShown(info, true);
    const int32_t maxLevel = MaxLevelOf(card_->templateID);
    UiEdits::SetText(curLevelLabel, std::to_string(card_->level) + kSeparator + std::to_string(maxLevel));
    // A card at 30 of 40 is red because its level still blocks the evolution; at 40 of 40 it is
    // white.
    if (curLevelLabel) curLevelLabel->SetColor(card_->level < maxLevel ? Color::red() : Color::white());
    UiEdits::SetText(curHpLabel, std::to_string(card_->GetHp()));
    UiEdits::SetText(curAttackLabel, std::to_string(card_->GetAttack()));
    ShowSkill(*card_, curSkillNameLabel, curSkillLevelLabel);
    UiEdits::SetShown(decoration, true);
    UiEdits::SetText(nextLevelLabel,
                     std::to_string(preview_->level) + kSeparator + std::to_string(MaxLevelOf(preview_->templateID)));
    UiEdits::SetText(nextHpLabel, std::to_string(preview_->GetHp()));
    UiEdits::SetText(nextAttackLabel, std::to_string(preview_->GetAttack()));
    ShowSkill(*preview_, nextSkillNameLabel, nextSkillLevelLabel);
    for (size_t i = 0; i < materialIcons.size(); ++i) {
      const auto& icon = materialIcons[i];
      if (!icon) continue;
      icon->gameObject()->SetName(std::to_string(ids_[i]));
      // An id below 1 marks a slot this evolution does not use, and its icon is hidden. A needed
      // slot without a material stays visible but grey, so the player sees which card is missing.
      const bool needed = ids_[i] >= 1;
      icon->gameObject()->SetActive(needed);
      if (needed) icon->SetCardTemplateID(ids_[i], materials_[i] ? Color::white() : Color::grey());
    }
    // OnCardEvolution checks the same product against the player's money: a card of 4 stars costs
    // 40000.
    UiEdits::SetText(costLabel, std::to_string(card_->star * kCostPerStar));
  } else {
    preview_ = nullptr;
    // The window prefab puts these four labels directly under its root, so hiding info and
    // decoration below does not cover them and they have to be blanked.
    for (const auto& label : {nextSkillNameLabel, curSkillNameLabel, curSkillLevelLabel, costLabel})
      UiEdits::SetText(label, {});
    UiEdits::SetShown(currentCard, false);
    UiEdits::SetShown(evolvedCard, false);
    UiEdits::SetShown(info, false);
    UiEdits::SetShown(decoration, false);
    for (const auto& icon : materialIcons) UiEdits::SetShown(icon, false);
  }
  // canEvolve_ is whatever Calculate last left, which is false without a card.
  SetButton(canEvolve_);
  if (evolvedMask) evolvedMask->SetColor(canEvolve_ ? Color::white() : Color::grey());
}

void EvolutionController::SetButton(bool enabled) {
  if (evolveButton) evolveButton->set_isEnabled(enabled);
}

// Only opens the picker. The choice comes back through curEvolutionCard when this window is next
// enabled. While the effects play the tap is ignored, so the card cannot change under them.
void EvolutionController::OnSelectHero() {
  if (effectBusy_) return;
  auto& me = Me();
  // Mode and flag are written before the picker window is asked for, so they are already set when
  // it opens.
  me.selectHeroMode = kPickerMode;
  me.selectHeroFlag = true;
  if (const auto logic = mainRoot_ ? mainRoot_->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>())
    logic->OnCultivateSelectWindow();
}

// The id is only a check that a card is drawn; the pop-up gets the preview object itself, with its
// skill level and trainings.
void EvolutionController::OnTargetCardIconBtn(eng::Ref<eng::GameObject> picture) {
  const auto id = ObjectNames::IdOf(picture);
  if (preview_ && id && *id > 0) BoxManager::showCardInfoMessage(preview_);
}

void EvolutionController::OnSelectMaterial(eng::Ref<eng::GameObject> icon) {
  const auto id = ObjectNames::IdOf(icon);
  if (id && *id > 0) OnShowTargetInfo(*id);
}

void EvolutionController::OnShowTargetInfo(int64_t templateId) {
  BoxManager::showCardInfoMessage(-1, static_cast<int32_t>(templateId));
}

// Checks the card, then the conditions, then the money, and sends only when all three pass.
void EvolutionController::OnCardEvolution() {
  if (!card_) return;
  // The disabled button is not the only way here (the tutorial, a message by name).
  if (!canEvolve_) {
    eng::Debug::LogWarning("EvolutionController: card " + std::to_string(card_->cardGuid) +
                           " cannot evolve yet (full level and every material are needed); nothing sent");
    return;
  }
  auto& sender = card_net::NetworkSender::Instance();
  // Exactly the price is enough: at 5 stars 50000 passes, while 49999 opens the pop-up and leaves
  // the button enabled.
  if (Me().money < card_->star * kCostPerStar) {
    BoxManager::showMessageByID(kMoneyShortPopup);
    return;
  }
  // Keeps the button from sending a second request while the reply is awaited; after a refusal
  // FreshUI sets it again.
  SetButton(false);
  sentTemplate_ = card_->templateID;
  sender.CardEvolution([self = eng::Ref<EvolutionController>(this)](bool ok) {
    if (self) self->OnEvolutionHeroRet(ok);
  });
}

// With template 101 sent, a bag card still at 101 means refused, even when ok is true. Another
// template, or a card gone from the bag, counts as success if ok is true.
void EvolutionController::OnEvolutionHeroRet(bool ok) {
  if (!card_) return;
  // A refused evolution leaves the model as it was: the card keeps its template. Refused by code
  // or unanswered (the player's data asked again), the screen shows the card as it now is.
  const auto fresh = Me().GetUserCardByGUID(card_->cardGuid);
  if (fresh && (!ok || fresh->templateID == sentTemplate_)) {
    eng::Debug::Log(std::string("EvolutionController: the evolution was ") + (ok ? "refused" : "not answered") +
                    "; no effect");
    card_ = fresh;
    Me().curEvolutionCard = card_;
    Calculate();
    FreshUI();
    return;
  }
  // Reached with ok false only when the bag no longer holds the card, and then the screen is left
  // as it is.
  if (!ok) return;
  effectBusy_ = true;
  bool anyMaterial = false;
  // materials_ still holds the slots worked out before the request, so one effect plays for each
  // card used.
  for (size_t i = 0; i < materialEffects.size(); ++i) {
    if (!materials_[i]) continue;
    W::PlayEffect(materialEffects[i]);
    anyMaterial = true;
  }
  // Update moves to stage one only after material effects, so with no material it has to start
  // here; otherwise nothing would be running and the chain would end at once.
  if (!anyMaterial) StartStageOne();
  animating_ = true;
  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(SoundResource::CardEvolution), false);
  RefreshTopBar();
}

void EvolutionController::StartStageOne() { W::PlayEffect(stageOneEffect); }

// Moves the chain at most one step a frame: materials, stage one, stage two with its glow, then
// the end.
void EvolutionController::Update() {
  if (!animating_) return;
  bool materialsOn = false;
  bool materialsPlaying = false;
  for (const auto& effect : materialEffects) {
    // An effect that has ended still counts as running until it is stopped, which is how the
    // finished materials are noticed.
    if (!W::EffectRunning(effect)) continue;
    materialsOn = true;
    if (!W::EffectEnded(effect)) materialsPlaying = true;
  }
  // The chain goes on once every material effect shown has ended.
  if (materialsOn && !materialsPlaying) {
    for (const auto& effect : materialEffects) W::StopEffect(effect);
    materialsOn = false;
    StartStageOne();
  } else if (W::EffectEnded(stageOneEffect)) {
    W::StopEffect(stageOneEffect);
    W::PlayEffect(stageTwoEffect);
    UiEdits::SetShown(StageTwoGlow(), true);
  } else if (W::EffectEnded(stageTwoEffect)) {
    W::StopEffect(stageTwoEffect);
    UiEdits::SetShown(StageTwoGlow(), false);
  }
  // Tests what is running and not which step was reached, so the chain also finishes, and frees
  // the picker, if an effect did not start. After stage two it ends in the same frame.
  if (!materialsOn && !W::EffectRunning(stageOneEffect) && !W::EffectRunning(stageTwoEffect)) {
    effectBusy_ = false;
    AfterEvolution();
    RefreshTopBar();
    animating_ = false;
  }
}

// preview_ and the evolved card's name are kept, so a tap on the evolved card still opens its
// details.
void EvolutionController::AfterEvolution() {
  UiEdits::SetShown(currentCard, false);
  SetButton(false);
  if (evolvedMask) evolvedMask->SetColor(Color::white());
  UiEdits::SetShown(info, false);
  UiEdits::SetText(curSkillNameLabel, {});
  UiEdits::SetText(costLabel, {});
  for (const auto& icon : materialIcons) UiEdits::SetShown(icon, false);
}

// Looks the root up again instead of using mainRoot_, so going back does not depend on Start
// having run.
void EvolutionController::OnTopLeftBtn() {
  if (const auto root = MainUILogic::FindRoot("EvolutionController")) root->SendMessage(MainUILogic::kReturnToMainUI);
}

void EvolutionController::RefreshTopBar() { W::RefreshTopBar(); }
