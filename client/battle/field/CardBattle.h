#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

namespace Games::LogicObject {
class BattleCard;
}
namespace eng {
class Asset;
}
class BattleBackground;
class BattlePlayer;
class tk2dAnimatedSprite;
class UILabel;
class UIWidget;

// The card's look on the battlefield, on the card prefab: fading in and out, the ghost of a
// dying card, then the tomb of an own card or the drop of an enemy, the march pictures, and
// the offer to revive a dead own card between fights. Every tween of the prefab runs on game
// time, so that at any speed a death's ghost and drop end within 1.5 s of game time and the
// drop reaches the top bar before the trophies end. Taps are taken only while the replay
// waits between fights, never under the waiting box.
class CardBattle : public eng::Script<CardBattle> {
 public:
  static constexpr std::string_view OnTweenFinishedMessage = "OnTweenFinished";
  static constexpr std::string_view OnStartFlyMessage = "OnStartFly";
  static constexpr std::string_view OnFlyEndMessage = "OnFlyEnd";
  static constexpr std::string_view OnMoveEndMessage = "OnMoveEnd";
  // The card's march to the next fight, on its Animation; its events raise OnStartFly,
  // OnFlyEnd and OnMoveEnd.
  static constexpr std::string_view MarchClip = "March";
  static constexpr std::string_view ReviveEffectPath = "Battle/ReviveEffect";
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr int32_t kRevivePricePerTime = 1000;
  static constexpr int32_t kRevivePopup = 135;
  static constexpr int32_t kMoneyShortPopup = 153;
  static constexpr float kDropScale = 0.5f;
  static constexpr eng::Vector3 kReviveEffectOffset{0, 20, -100};

  eng::Ref<UIWidget> fadeWidget1;
  eng::Ref<UIWidget> fadeWidget2;
  eng::Ref<UIWidget> fadeWidget3;
  eng::Ref<UIWidget> fadeWidget4;
  eng::Ref<UILabel> infoLabel;
  eng::Ref<UIWidget> skeleton;
  eng::Ref<UIWidget> tomb;
  eng::Ref<eng::GameObject> angleObject;
  eng::Ref<UIWidget> deadMark;
  eng::Ref<UIWidget> reviveHint;
  std::shared_ptr<eng::Asset> cardDropPrefab;
  std::shared_ptr<eng::Asset> itemDropPrefab;
  std::shared_ptr<eng::Asset> moneyDropPrefab;
  eng::Ref<tk2dAnimatedSprite> flyEffect;
  eng::Ref<UIWidget> walkObject;
  eng::Ref<UIWidget> flyObject;
  eng::Ref<UIWidget> standObject;
  eng::Ref<eng::GameObject> backgroundObject;
  Games::LogicObject::BattleCard* Owner = nullptr;
  eng::Ref<eng::GameObject> dropObject;
  eng::Ref<BattlePlayer> battlePlayer;
  bool isReviving = false;
  // 1 after Show, 2 after Disappear.
  int32_t tweenState = 0;

  static void Messages(eng::MessageTable<CardBattle>& t);

  // True while the waiting box covers the screen: a request is under way.
  static bool WaitingBoxOpen();
  // The replay waits between fights and the waiting box is closed.
  static bool PlayerMayAct(const eng::Ref<eng::GameObject>& battleObject);

  void Start() override;
  void Show();
  void Disappear();
  void ShowSkeleton();
  void OnTweenFinished();
  void OnDead();
  void ShowTomb();
  void ShowAngle();
  void ShowBox();
  void OnWaitingCmd();
  void OnMoveForawrd();
  void OnStartFly();
  void OnFlyEnd();
  void OnMoveEnd();
  void OnCardClicked(eng::Ref<eng::GameObject> clicked);
  void ReviveComfirmHandler(eng::Ref<eng::GameObject> clicked);
  void ShowReviveAnimation();
  void OnReviveAnimationComplete(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);

 private:
  void Fade(float from, float to);
  eng::Ref<BattleBackground> Background() const;
  // Ends the revive effect: the overlay goes and dragging is allowed again.
  void EndRevive();
};
