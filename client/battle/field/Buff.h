#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class tk2dAnimatedSprite;
class tk2dSpriteAnimation;

namespace QvGame::Table {
class Tab_Buff;
class Tab_BuffEffect;
}  // namespace QvGame::Table

namespace Games::LogicObject {

class BattleCard;

// A lasting effect on a card as the log reports it: an animated sprite over the card and a
// floating number. Its rows are resolved once; a missing BuffEffect row, library or clip
// leaves the buff without animation (error line) but it still counts and shows its number.
// Created and destroyed through BuffManager; main thread only.
class Buff {
 public:
  static constexpr std::string_view BuffObjectNamePrefix = "Buff_";
  // Depth between the card (-5) and the numbers (-25).
  static constexpr float kBuffZ = -19.0f;

  eng::Ref<tk2dAnimatedSprite> buffSprite;
  // The log's value; the card replaces it when a later step repeats the buff.
  int32_t buffValue = 0;

  Buff(int32_t id, int32_t value, BattleCard* owner);
  Buff(const Buff&) = delete;
  Buff& operator=(const Buff&) = delete;

  BattleCard* buffOwner() const { return buffOwner_; }
  eng::Ref<tk2dAnimatedSprite> buffPrefab() const { return buffPrefab_; }
  const std::shared_ptr<const tk2dSpriteAnimation>& buffAnimLib() const { return buffAnimLib_; }
  const QvGame::Table::Tab_Buff* buffData() const { return buffData_; }
  const QvGame::Table::Tab_BuffEffect* effectData() const { return effectData_; }
  int32_t buffID() const { return buffID_; }
  int32_t turnCount() const { return turnCount_; }

  // Loads the animation library the BuffEffect row names.
  void Init();
  // Starts the animation over the owner's card; without library or clip only an error
  // line, and nothing for a card without its object.
  void Play();
  // Places an object beside the owner's card, in front of it.
  void SetTransform(const eng::Ref<eng::GameObject>& go);
  // The floating number: none for 0, the damage number below 0, the heal number above.
  void ShowBuffValue();
  void AnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  // Stops and destroys the animation, when there is one.
  void Destroy();

 private:
  BattleCard* buffOwner_ = nullptr;
  eng::Ref<tk2dAnimatedSprite> buffPrefab_;
  std::shared_ptr<const tk2dSpriteAnimation> buffAnimLib_;
  const QvGame::Table::Tab_Buff* buffData_ = nullptr;
  const QvGame::Table::Tab_BuffEffect* effectData_ = nullptr;
  int32_t buffID_ = 0;
  int32_t turnCount_ = 0;
};

}  // namespace Games::LogicObject
