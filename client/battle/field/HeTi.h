#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

class tk2dAnimatedSprite;
class tk2dSpriteAnimation;
class UITexture;

// The portrait sequence of a combined attack, on the portrait prefab: both cards' pictures,
// then the skill's name animation. The prefab's clip raises ShowWords where the name appears
// and OnHeTiAnimationCompleted at its end, which hands the portrait to onHeTiFinished and
// removes it 0.5 s later.
class HeTi : public eng::Script<HeTi> {
 public:
  static constexpr std::string_view ShowWordsMessage = "ShowWords";
  static constexpr std::string_view OnHeTiAnimationCompletedMessage = "OnHeTiAnimationCompleted";
  static constexpr float kRemoveDelay = 0.5f;

  eng::Ref<UITexture> loverTexture;
  eng::Ref<UITexture> cardTexture;
  eng::Ref<tk2dAnimatedSprite> wordsSprite;
  eng::Delegate<void(eng::Ref<eng::GameObject>)> onHeTiFinished;

  static void Messages(eng::MessageTable<HeTi>& t);

  void SetAnimLib(std::shared_ptr<const tk2dSpriteAnimation> lib) { animLib_ = std::move(lib); }
  void SetSkillName(std::string name) { skillName_ = std::move(name); }
  void SetCardTempID(int32_t id) { cardTempID_ = id; }
  void SetLoverTempID(int32_t id) { loverTempID_ = id; }

  // Shows both pictures (a card without its rows shows none, error line for the partner),
  // hides the name and plays the sequence.
  void Play();
  void ShowWords();
  void OnHeTiAnimationCompleted();
  void SkillAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);

 private:
  // The card's combined-attack picture; empty without its rows.
  static std::string HetiArt(int32_t templateId, bool partner);

  std::shared_ptr<const tk2dSpriteAnimation> animLib_;
  std::string skillName_;
  int32_t cardTempID_ = -1;
  int32_t loverTempID_ = -1;
};
