/*
 * Drives the widgets of one battle position and keeps its hit points. SetTotalHp comes first, as
 * SetCurHp scales the bar by that total. The visibility setters switch whole game objects on and
 * off, and the name is looked up anew when a card is set or the label is shown.
 */
#include "battle/field/BattleSlot.h"

#include "battle/field/BattleCard.h"
#include "battle/replay/BattleHpBar.h"
#include "core/roots/LanguageManger.h"
#include "engine/GameObject.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "tables/TableManager.h"

using QvGame::Table::TableManager;

BattleSlot::BattleSlot(int32_t index, BattleCamp side, eng::Ref<UISprite> frame, eng::Ref<UISlider> slider,
                       eng::Ref<UISprite> background, eng::Ref<UILabel> name)
    : frameSprite(std::move(frame)),
      hpSlider(std::move(slider)),
      bgSprite(std::move(background)),
      nameLabel(std::move(name)),
      slotIndex(index),
      camp(side) {
  if (hpSlider) {
    // A bar already on the slider is reused, so building a slot again over the same scene objects
    // does not stack a second one.
    hpBar_ = hpSlider->gameObject()->GetComponent<BattleHpBar>();
    if (!hpBar_) hpBar_ = hpSlider->gameObject()->AddComponent<BattleHpBar>();
    hpSlider->SetSliderValue(1.0f);
  }
  SetHpBarVisible(false);
  SetSlotFrameVisible(false);
  SetSlotBgVisible(false);
  SetSlotNameVisible(false);
}

void BattleSlot::Reset() {
  // Refills and hides the bar but leaves the card, frame, background and name as they are.
  curHp = totalHp;
  if (hpSlider) hpSlider->SetSliderValue(1.0f);
  SetHpBarVisible(false);
  if (hpBar_) hpBar_->Reset();
}

void BattleSlot::SetCard(Games::LogicObject::BattleCard* newCard) {
  card = newCard;
  ShowCardName();
}

void BattleSlot::SetTotalHp(int32_t hp) { totalHp = curHp = hp; }

void BattleSlot::SetCurHp(int32_t hp, bool animate) {
  curHp = hp;
  // The casts avoid integer division: 30 of 120 gives 0.25 and not 0. The ratio is not clamped
  // here, so hit points above the total give more than 1.
  const float ratio = totalHp > 0 ? static_cast<float>(curHp) / static_cast<float>(totalHp) : 0.0f;
  if (hpBar_) hpBar_->ShowHp(ratio, animate);
}

void BattleSlot::SetHpBarVisible(bool visible) {
  if (hpSlider) hpSlider->gameObject()->SetActive(visible);
}

void BattleSlot::SetSlotFrameVisible(bool visible) {
  if (frameSprite) frameSprite->gameObject()->SetActive(visible);
}

void BattleSlot::SetSlotBgVisible(bool visible) {
  if (bgSprite) bgSprite->gameObject()->SetActive(visible);
}

void BattleSlot::SetSlotNameVisible(bool visible) {
  if (!nameLabel) return;
  nameLabel->gameObject()->SetActive(visible);
  if (visible) ShowCardName();
}

void BattleSlot::ShowCardName() {
  // Without a card the label keeps its last text, while a card whose table rows are missing clears
  // it. The pointer is followed below, so the card must still exist.
  if (!nameLabel || !card) return;
  const auto* row = TableManager::GetCardByID(card->cardId);
  const auto* look = row ? TableManager::GetAppearanceByID(row->get_Appearance()) : nullptr;
  nameLabel->SetText(look ? LanguageManger::GetMe().GetWords(look->get_Name()) : std::string());
}
