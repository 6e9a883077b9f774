/*
 * Shows what happens to one battle card: fading in and out, the death ghost followed by tomb or
 * drop, the dead marks, the march and the paid revival. Control arrives through direct calls,
 * through the messages bound in Messages, and through clicks. Start looks up the background and
 * the BattlePlayer that later steps need. tweenState records which fade began last, and isReviving
 * holds from the start of the revive effect to its end. Most widgets are tested before use, so a
 * missing one costs just its own part of the display.
 */
#include "battle/field/CardBattle.h"

#include <string>

#include "battle/BattleScenes.h"
#include "battle/field/BattleCard.h"
#include "battle/field/DraggableCard.h"
#include "battle/replay/BattleBackground.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/DropMoney.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/UiEdits.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenPosition.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UIWidget.h"
#include "player/Obj_MyselfPlayer.h"
#include "tk2d/tk2dAnimatedSprite.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

using UiEdits::SetShown;

void PlaySound(SoundResource::SoundName sound) {
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(SoundResource::ToString(sound), false, 0.0f,
                           static_cast<float>(Obj_MyselfPlayer::GetMe()->battleSpeed));
}

// The price grows by one unit with each revival: with reviveTimes 0 it is one unit, with 2 it is
// three.
int32_t ReviveCost() { return CardBattle::kRevivePricePerTime * (Obj_MyselfPlayer::GetMe()->reviveTimes + 1); }

}  // namespace

// Binds the names that tweens and clips send to the methods. The skeleton's fade in the card
// prefab sends the first one.
void CardBattle::Messages(eng::MessageTable<CardBattle>& t) {
  t.On(std::string(OnTweenFinishedMessage), &CardBattle::OnTweenFinished);
  t.On(std::string(OnStartFlyMessage), &CardBattle::OnStartFly);
  t.On(std::string(OnFlyEndMessage), &CardBattle::OnFlyEnd);
  t.On(std::string(OnMoveEndMessage), &CardBattle::OnMoveEnd);
}

bool CardBattle::WaitingBoxOpen() {
  auto box = BoxManager::getCurrentBox();
  // No open box gives an empty controller, which counts as no waiting box.
  auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  return controller && controller->getMessageType() == BoxManager::MessageType::WaitingBox;
}

bool CardBattle::PlayerMayAct(const eng::Ref<eng::GameObject>& battleObject) {
  auto player = battleObject ? battleObject->GetComponent<BattlePlayer>() : eng::Ref<BattlePlayer>();
  // OnCardClicked tests the same conditions on its cached battlePlayer, so a change to one belongs
  // in the other too.
  return player && player->battlePhase == BattlePlayer::BattlePhase::WaitingCmd && !WaitingBoxOpen();
}

void CardBattle::Start() {
  backgroundObject = eng::GameObject::Find(BattleScenes::BackgroundName);
  if (!backgroundObject) eng::Debug::LogError("card widget: no " + std::string(BattleScenes::BackgroundName));
  auto player = eng::GameObject::Find(BattlePlayer::BattlePlayerObjectName);
  battlePlayer = player ? player->GetComponent<BattlePlayer>() : eng::Ref<BattlePlayer>();
  if (!battlePlayer) eng::Debug::LogError("card widget: no " + std::string(BattlePlayer::BattlePlayerObjectName));
  // Ghost, tomb, dead marks and fly effect start hidden; later steps show them when their moment
  // comes.
  SetShown(skeleton, false);
  SetShown(tomb, false);
  SetShown(angleObject, false);
  SetShown(flyEffect, false);
  UIEventListener::Get(gameObject())->onClick.Add(eng::Bind(this, &CardBattle::OnCardClicked));
  if (Owner && infoLabel) infoLabel->SetText("");
}

void CardBattle::Fade(float from, float to) {
  for (const auto& widget : {fadeWidget1, fadeWidget2, fadeWidget3, fadeWidget4}) {
    auto tween = widget ? widget->GetComponent<TweenAlpha>() : eng::Ref<TweenAlpha>();
    if (!tween) continue;
    tween->SetEnabled(true);
    tween->from = from;
    tween->to = to;
    tween->duration = kFadeSeconds;
    // Reset restarts the tween from its beginning, so it comes after the new values; earlier, it
    // would begin with those of the previous fade.
    tween->Reset();
  }
}

void CardBattle::Show() {
  tweenState = 1;
  Fade(0.0f, 1.0f);
}

void CardBattle::Disappear() {
  tweenState = 2;
  Fade(1.0f, 0.0f);
  ShowSkeleton();
}

void CardBattle::ShowSkeleton() {
  // The end of the ghost's fade is what calls OnTweenFinished, so without a skeleton neither tomb
  // nor drop follows a death.
  if (!skeleton) return;
  // Switched on before the tweens restart, as components on an inactive object are not updated.
  SetShown(skeleton, true);
  if (auto move = skeleton->GetComponent<TweenPosition>()) {
    move->SetEnabled(true);
    move->Reset();
  }
  if (auto fade = skeleton->GetComponent<TweenAlpha>()) {
    fade->SetEnabled(true);
    fade->Reset();
  }
}

void CardBattle::OnTweenFinished() {
  // If Show ran while the ghost was still fading, tweenState is 1 and the late report is ignored,
  // so a card that is back gets no tomb.
  if (tweenState != 2) return;
  SetShown(skeleton, false);
  // A card without an owner is treated like one of the own side.
  if (Owner && Owner->camp != 0)
    ShowBox();
  else
    ShowTomb();
}

// Starts a chain: the card fades out, the ghost rises, and its end leads through OnTweenFinished
// to ShowTomb or ShowBox.
void CardBattle::OnDead() { Disappear(); }

void CardBattle::ShowTomb() {
  SetShown(angleObject, false);
  SetShown(tomb, true);
}

// Tomb and dead marks replace each other. The card itself is faded in again here, since its death
// had faded it out.
void CardBattle::ShowAngle() {
  SetShown(angleObject, true);
  SetShown(tomb, false);
  Show();
}

void CardBattle::ShowBox() {
  if (!Owner) return;
  const auto& bag = Owner->dropBag;
  // Type 1 is money, 2 a card and 3 an item.
  const bool money = bag.type == 1;
  // A money bag below 1 is the model's "nothing dropped".
  if (money && bag.value < 1) return;
  const auto& prefab = money           ? moneyDropPrefab
                       : bag.type == 2 ? cardDropPrefab
                       : bag.type == 3 ? itemDropPrefab
                                       : nullptr;
  // Tested before the prefab, so a bag of another type ends silently and is not reported as a
  // missing prefab.
  if (!money && bag.type != 2 && bag.type != 3) return;
  auto drop = prefab ? eng::Object::Instantiate(prefab) : eng::Ref<eng::GameObject>();
  if (!drop) {
    eng::Debug::LogError("card widget: no drop prefab of type " + std::to_string(bag.type));
    return;
  }
  dropObject = drop;
  auto t = drop->transform();
  // The drop becomes a sibling at the card's local position, so it does not depend on the card
  // object's own scale or visibility.
  t->SetParent(transform()->parent(), false);
  t->SetLocalPosition(transform()->localPosition());
  const float scale = money ? 1.0f : kDropScale;
  t->SetLocalScale({scale, scale, scale});
  if (auto anim = drop->GetComponent<eng::Animation>()) anim->Play();
  if (money) {
    if (auto pickup = drop->GetComponent<DropMoney>()) pickup->SetMoney(bag.value);
    PlaySound(SoundResource::MoneyDrop);
  } else {
    PlaySound(SoundResource::ItemDrop);
  }
}

void CardBattle::OnWaitingCmd() {
  // State 1 means dead; living cards have no marks to show while the player chooses.
  if (!Owner || Owner->state != 1) return;
  SetShown(tomb, false);
  SetShown(angleObject, true);
  SetShown(deadMark, true);
  // The blink may have been stopped by an earlier march, so it is switched on again.
  if (auto blink = deadMark ? deadMark->GetComponent<TweenAlpha>() : eng::Ref<TweenAlpha>()) blink->SetEnabled(true);
  SetShown(reviveHint, true);
  Show();
}

eng::Ref<BattleBackground> CardBattle::Background() const {
  return backgroundObject ? backgroundObject->GetComponent<BattleBackground>() : eng::Ref<BattleBackground>();
}

void CardBattle::OnMoveForawrd() {
  if (!Owner) return;
  // A dead card does not march: it keeps its overlay with a steady mark, and the revive hint goes,
  // as a click offers revival in the waiting phase alone.
  if (Owner->state == 1) {
    SetShown(tomb, false);
    SetShown(angleObject, true);
    SetShown(flyEffect, false);
    if (flyEffect) flyEffect->Play();
    SetShown(deadMark, true);
    if (auto blink = deadMark ? deadMark->GetComponent<TweenAlpha>() : eng::Ref<TweenAlpha>()) {
      // The blink can stop anywhere between 0.3 and 1, so the mark is set to full alpha before the
      // tween is turned off.
      blink->SetAlpha(1.0f);
      blink->SetEnabled(false);
    }
    SetShown(reviveHint, false);
    Owner->SetHpBarVisible(false);
    Owner->SetSlotBgVisible(false);
    Owner->SetSlotNameVisible(false);
    return;
  }
  SetShown(tomb, false);
  SetShown(angleObject, false);
  auto anim = GetComponent<eng::Animation>();
  // A missing clip is logged, and the card still switches to its walking picture.
  if (!anim || !anim->Play(MarchClip)) eng::Debug::LogError("card widget: no march clip");
  // One of the walk, fly and stand objects is visible at a time; OnStartFly, OnFlyEnd and
  // OnMoveEnd keep to the same rule.
  SetShown(walkObject, true);
  SetShown(flyObject, false);
  SetShown(standObject, false);
}

void CardBattle::OnStartFly() {
  SetShown(flyEffect, true);
  // The background is looked up by one name for all cards, so it gets this call from each card
  // that receives the message.
  if (auto bg = Background()) bg->MoveFast();
  SetShown(walkObject, false);
  SetShown(flyObject, true);
  SetShown(standObject, false);
}

void CardBattle::OnFlyEnd() {
  SetShown(flyEffect, false);
  if (auto bg = Background()) bg->MoveSlow();
  SetShown(walkObject, true);
  SetShown(flyObject, false);
  SetShown(standObject, false);
}

void CardBattle::OnMoveEnd() {
  if (auto bg = Background()) bg->Stop();
  SetShown(walkObject, false);
  SetShown(flyObject, false);
  SetShown(standObject, true);
}

void CardBattle::OnCardClicked(eng::Ref<eng::GameObject>) {
  // A set flag means that this click ends a drag. It is cleared here so that the next click
  // counts.
  if (auto drag = GetComponent<DraggableCard>(); drag && drag->isDragged) {
    drag->isDragged = false;
    return;
  }
  auto* me = Obj_MyselfPlayer::GetMe();
  if (!battlePlayer || battlePlayer->battlePhase != BattlePlayer::BattlePhase::WaitingCmd || WaitingBoxOpen()) return;
  // Revival is offered for a dead card, and not while autoForward is on.
  if (!Owner || Owner->state != 1 || me->autoForward) return;
  BoxManager::showMessageByID(kRevivePopup, std::to_string(me->money), std::to_string(ReviveCost()));
  // Fetched after the message is shown, because the button belongs to the box just opened.
  if (auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick.Add(eng::Bind(this, &CardBattle::ReviveComfirmHandler));
}

void CardBattle::ReviveComfirmHandler(eng::Ref<eng::GameObject>) {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Price and money are read again, as both may have changed while the box was open.
  const int32_t cost = ReviveCost();
  // Exactly enough is accepted: 50 with a cost of 50 leaves 0.
  if (me->money < cost) {
    BoxManager::showMessageByID(kMoneyShortPopup);
    return;
  }
  if (Owner) Owner->OnRevive();
  // The cost was computed before this increment; calling ReviveCost afterwards would charge the
  // price of the next revival.
  me->reviveTimes += 1;
  me->money -= cost;
  ShowReviveAnimation();
}

void CardBattle::ShowReviveAnimation() {
  isReviving = true;
  auto effect = eng::Object::Instantiate(eng::Resources::Load(ReviveEffectPath));
  auto sprite = effect ? effect->GetComponent<tk2dAnimatedSprite>() : eng::Ref<tk2dAnimatedSprite>();
  const auto lib = sprite ? sprite->Library() : nullptr;
  // lib is set only when sprite exists, so reading sprite->clipId here needs no test of its own.
  const auto clip = lib ? lib->GetClipById(sprite->clipId) : nullptr;
  // An effect that cannot end would keep dragging blocked: the card is revived already.
  if (!clip || clip->wrapMode != tk2dSpriteAnimationClip::WrapMode::Once) {
    eng::Debug::LogError("card widget: no playable revive effect " + std::string(ReviveEffectPath));
    if (effect) eng::Object::Destroy(effect);
    EndRevive();
    return;
  }
  auto t = effect->transform();
  t->SetParent(transform()->parent(), false);
  const auto p = transform()->localPosition();
  t->SetLocalPosition({p.x + kReviveEffectOffset.x, p.y + kReviveEffectOffset.y, p.z + kReviveEffectOffset.z});
  t->SetLocalScale({1, 1, 1});
  // Attached before Play, since this callback is what ends the revival and lets go of the effect.
  sprite->animationCompleteDelegate.Add(eng::Bind(this, &CardBattle::OnReviveAnimationComplete));
  sprite->Play();
  PlaySound(SoundResource::CardRevive);
}

void CardBattle::OnReviveAnimationComplete(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  EndRevive();
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  // Comes after the effect is destroyed, when nothing else may be using its assets.
  eng::Resources::UnloadUnusedAssets();
}

// Both outcomes of ShowReviveAnimation end here. With a playable effect the dead marks stay until
// it finishes; without one they go at once.
void CardBattle::EndRevive() {
  isReviving = false;
  SetShown(angleObject, false);
}
