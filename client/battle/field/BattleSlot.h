#pragma once
#include <cstdint>
#include <memory>

#include "battle/field/BattleCamp.h"
#include "engine/Ref.h"

class BattleHpBar;
class UILabel;
class UISlider;
class UISprite;

namespace Games::LogicObject {
class BattleCard;
}

// One of the twelve battle positions: the scene's frame, hp slider, background and name
// label, and the hit points of the card standing there. Every widget may be missing (a
// scene without it); the operations on a missing widget do nothing.
class BattleSlot {
 public:
  Games::LogicObject::BattleCard* card = nullptr;
  eng::Ref<UISprite> frameSprite;
  eng::Ref<UISlider> hpSlider;
  eng::Ref<UISprite> bgSprite;
  eng::Ref<UILabel> nameLabel;
  int32_t slotIndex = 0;
  int32_t totalHp = 0;
  int32_t curHp = 0;
  BattleCamp camp = BattleCamp::Self;

  // Adds the hp bar to the slider and hides every decoration.
  BattleSlot(int32_t index, BattleCamp side, eng::Ref<UISprite> frame, eng::Ref<UISlider> slider,
             eng::Ref<UISprite> background, eng::Ref<UILabel> name);

  void Reset();
  void SetCard(Games::LogicObject::BattleCard* newCard);
  void SetTotalHp(int32_t hp);
  // Shows curHp / totalHp; a slot without full hit points shows an empty bar.
  void SetCurHp(int32_t hp, bool animate);
  void OnChangeCard(Games::LogicObject::BattleCard* newCard) { card = newCard; }
  void SetHpBarVisible(bool visible);
  void SetSlotFrameVisible(bool visible);
  void SetSlotBgVisible(bool visible);
  // Showing refreshes the label with the card's name.
  void SetSlotNameVisible(bool visible);

 private:
  void ShowCardName();
  eng::Ref<BattleHpBar> hpBar_;
};
