#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class tk2dSpriteCollectionData;

// The stage background that scrolls down while the troops march: three objects that show
// sprites of the stage's collection. It moves only through Move, by whole units.
class BattleBackground : public eng::Script<BattleBackground> {
 public:
  // The three objects' sprites: SceneName followed by the object's suffix.
  static constexpr std::array<std::string_view, 3> SpriteSuffixes = {"_far", "_mid", "_near"};
  // The lowest local y the background scrolls to.
  static constexpr float kFloorY = -1240.0f;
  // Local y at the start of fights 2 and 3.
  static constexpr float kSecondFightY = -420.0f;
  static constexpr float kThirdFightY = -840.0f;
  // The stage whose background stands in for a missing one.
  static constexpr int32_t kFallbackStage = 134;
  // How many draws a ranked fight makes for a stage before it takes the fallback.
  static constexpr int kMaxStageDraws = 1000;
  // Ranked fights draw a stage in 1..kLastDrawnStage.
  static constexpr int32_t kLastDrawnStage = 179;

  std::array<eng::Ref<eng::GameObject>, 3> spriteObjects;
  std::shared_ptr<const tk2dSpriteCollectionData> collection;
  float fastSpeed = 310.0f;
  float slowSpeed = 150.0f;
  float speed = 0.0f;
  int32_t subCopyId = -1;
  bool moving = false;
  // The fight number read at start.
  int32_t roundIndex = 1;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // An id without Copydetail row is kept and noted as an error.
  void SetSubCopyID(int32_t id);
  // Scrolls down by speed * dt while moving and above the floor, truncated toward zero.
  void Move(float dt);
  void MoveFast();
  void MoveSlow();
  void Stop();

 private:
  // The stage whose art is shown: a ranked fight's draw, or subCopyId with its fallback.
  int32_t ChooseStage();
};
