/*
 * Shows one buff on its card. The constructor resolves the table rows and loads the animation
 * library, Play puts a sprite next to the card, and Destroy takes it away again. ShowBuffValue is
 * independent of these steps and spawns a floating number for the current value. The owner is a
 * raw pointer, so the card must outlive the calls that use it.
 */
#include "battle/field/Buff.h"

#include <string>

#include "battle/BattleArtPaths.h"
#include "battle/field/BattleCard.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/BattleSlot.h"
#include "battle/replay/BattleTrace.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"
#include "tk2d/tk2dTextMesh.h"

using QvGame::Table::TableManager;

namespace Games::LogicObject {

namespace {
// Lifts the number above the card's local y: a card at 40 gets its number at 50.
constexpr float kNumberRaise = 10.0f;
}  // namespace

Buff::Buff(int32_t id, int32_t value, BattleCard* owner) : buffValue(value), buffOwner_(owner), buffID_(id) {
  buffData_ = TableManager::GetBuffByID(id);
  // A missing Buff row leaves this null as well, so the later code needs to test effectData_
  // alone. The error line in Init then prints -1 as the row.
  effectData_ = buffData_ ? TableManager::GetBuffEffectByID(buffData_->get_EffectID()) : nullptr;
  Init();
}

void Buff::Init() {
  if (!effectData_) {
    eng::Debug::LogError("Table file " + QvGame::Table::Tab_BuffEffect::GetInstanceFile() + " has no row " +
                         std::to_string(buffData_ ? buffData_->get_EffectID() : -1) + ", the animation of buff " +
                         std::to_string(buffID_) + "; it shows no animation");
    return;
  }
  // A library that did not load is not reported here; Play notices it.
  buffAnimLib_ = eng::Resources::Load<tk2dSpriteAnimation>(std::string(BattleArtPaths::BuffAnimPathPrefix) +
                                                           effectData_->get_BuffLib());
}

void Buff::Play() {
  if (!effectData_) return;  // reported by Init
  // A missing library and an unknown clip name both end as -1, so one test and one error line
  // cover them.
  const int clipId = buffAnimLib_ ? buffAnimLib_->GetClipIdByName(effectData_->get_BuffAnim()) : -1;
  if (clipId == -1) {
    eng::Debug::LogError("buff " + std::to_string(buffID_) + ": no clip '" + effectData_->get_BuffAnim() +
                         "' in library '" + effectData_->get_BuffLib() + "'; it shows no animation");
    return;
  }
  // A card without its object has reported that already.
  if (!buffOwner_ || !buffOwner_->cardObject) return;
  auto go = eng::GameObject::Create(std::string(BuffObjectNamePrefix) + std::to_string(buffID_));
  SetTransform(go);
  auto sprite = tk2dAnimatedSprite::AddComponent(go, buffAnimLib_, clipId);
  // The card keeps the buff alive as long as its sprite can call back.
  sprite->animationCompleteDelegate.Add(
      [this](eng::Ref<tk2dAnimatedSprite> s, int clip) { AnimationCompleteHandler(std::move(s), clip); });
  // Starts after the callback is attached, so the end of even a very short clip is reported.
  sprite->Play(effectData_->get_BuffAnim());
  // Stays empty on each early return above, which tells Destroy that there is nothing to stop.
  buffSprite = sprite;
}

void Buff::SetTransform(const eng::Ref<eng::GameObject>& go) {
  auto card = buffOwner_->cardObject->transform();
  auto t = go->transform();
  // The sprite becomes a sibling of the card, so the card's own scale does not affect it. The
  // position is copied once, and a card that moves later does not take the sprite along. The
  // caller must have checked cardObject.
  t->SetParent(card->parent(), false);
  const auto c = card->localPosition();
  t->SetLocalPosition({c.x, c.y, kBuffZ});
  t->SetLocalScale({1, 1, 1});
}

void Buff::ShowBuffValue() {
  const int32_t v = buffValue;
  if (v == 0 || !buffOwner_) return;
  auto* manager = BattleCardManager::GetMe();
  const auto& prefab = v < 0 ? manager->damageNumberPrefab : manager->healNumberPrefab;
  const auto& slot = buffOwner_->slot;
  if (!prefab || !buffOwner_->cardObject || !slot || !slot->frameSprite) {
    eng::Debug::LogError("buff " + std::to_string(buffID_) + ": no number prefab or card to show it on");
    return;
  }
  auto number = eng::Object::Instantiate(prefab);
  if (!number) return;
  if (auto text = number->GetComponentInChildren<tk2dTextMesh>(true)) {
    // The minus sign comes from to_string, so -25 reads "-25", while 25 needs the prefix put in
    // front.
    text->text = v > 0 ? std::string(BattleCard::PositiveValuePrefix) + std::to_string(v) : std::to_string(v);
    text->Commit();
  }
  auto t = number->transform();
  // The parent is that of the slot's frame but the position below is the card's, so the number
  // lands on the card when both share the same local space.
  t->SetParent(slot->frameSprite->transform()->parent(), false);
  const auto c = buffOwner_->cardObject->transform()->localPosition();
  t->SetLocalPosition({c.x, c.y + kNumberRaise, BattleCard::kNumberZ});
  t->SetLocalScale({1, 1, 1});
  if (auto anim = number->GetComponent<eng::Animation>()) anim->Play();
  // Traced after the number exists, so a value that was not shown leaves no trace entry.
  BattleTrace::BuffShow(buffOwner_->SlotIndex(), buffID_, v);
}

// The end of the clip does not remove the sprite; that is left to Destroy.
void Buff::AnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite>, int clipId) {
  eng::Debug::Log("buff " + std::to_string(buffID_) + " clip " + std::to_string(clipId) + " ended");
}

void Buff::Destroy() {
  eng::Debug::Log("buff " + std::to_string(buffID_) + " destroyed");
  buffPrefab_ = {};
  buffAnimLib_.reset();
  // Clearing the reference makes a second Destroy harmless.
  if (buffSprite) {
    buffSprite->Stop();
    eng::Object::Destroy(buffSprite->gameObject());
    buffSprite = {};
  }
}

}  // namespace Games::LogicObject
