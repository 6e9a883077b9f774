#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "battle/ActionBag.h"
#include "battle/BattleCard.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

class BattleBackground;
class BattleSlot;
class UIImageButton;
class UILabel;
class UISlider;
class UISprite;

namespace Games::LogicObject {
class BattleRound;
class BattleRoundData;
class TroopData;
}  // namespace Games::LogicObject

// The replay's root component on the battle scene's root object, found by the widgets
// under BattlePlayerObjectName. It starts before every other component of the scene
// (execution order), so that the widgets read the fight number it has set. Here: its
// phases, states and fields with their start values, the prompt keys, and the hooks the
// prompts call back; the replay itself (clock, phases, steps) drives them.
class BattlePlayer : public eng::Script<BattlePlayer> {
 public:
  static constexpr int kExecutionOrder = -100;
  static constexpr std::string_view BattlePlayerObjectName = "BattlePlayer";

  enum class PlayerState { Playing = 2, Paused = 3 };
  enum class BattlePhase {
    InitScene,
    TroopPrepare,
    TroopForward,
    MeetEnemy,
    ShowTips,
    BattleRound,
    ShowTrophy,
    WaitingCmd,
    ShowWin,
    BattleEnd,
  };

  static constexpr int kSlotsPerSide = 6;
  template <class T>
  using SideArray = std::array<eng::Ref<T>, kSlotsPerSide>;

  // Handed unchanged to the card manager: the card actor's template and the two floating
  // number templates.
  eng::Ref<eng::GameObject> cardRoot;
  eng::Ref<eng::GameObject> damageNumberPrefab;
  eng::Ref<eng::GameObject> healNumberPrefab;
  // Per own position 0..5 and enemy position 6..11: frame sprite, name label, background
  // sprite and hp slider of the slot.
  SideArray<UISprite> selfFrameSprites;
  SideArray<UILabel> selfNameLabels;
  SideArray<UISprite> selfBgSprites;
  SideArray<UISlider> selfHpSliders;
  SideArray<UISprite> otherFrameSprites;
  SideArray<UILabel> otherNameLabels;
  SideArray<UISprite> otherBgSprites;
  SideArray<UISlider> otherHpSliders;
  eng::Ref<BattleBackground> battleBackground;
  eng::Ref<UIImageButton> forwardButton;
  eng::Ref<eng::GameObject> topUIObject;
  std::array<eng::Ref<eng::GameObject>, 3> roundTipObjects;
  eng::Ref<eng::GameObject> pvpRoundTipObject;
  eng::Ref<eng::GameObject> resultPanel;
  eng::Ref<eng::GameObject> accelerateButton;
  eng::Ref<eng::GameObject> autoForwardButton;
  Games::LogicObject::BattleRound* battleRound = nullptr;
  Games::LogicObject::TroopData* troopData = nullptr;
  Games::LogicObject::BattleRoundData* battleRoundData = nullptr;
  std::array<std::shared_ptr<BattleSlot>, kSlotsPerSide> selfSlots;
  std::array<std::shared_ptr<BattleSlot>, kSlotsPerSide> otherSlots;
  std::shared_ptr<Games::LogicObject::BattleCard> curAttacker;
  std::shared_ptr<Games::LogicObject::ActionBag> curActionBag;
  eng::Ref<eng::GameObject> heTiPromptObject;
  eng::Ref<eng::GameObject> copyPromptObject;
  float troopPrepareTime = 1.0f;
  float troopForwardTime = 2.1f;
  float meetEnemyTime = 1.0f;
  float showTipsTime = 2.0f;
  float showTrophyTime = 2.0f;
  float showWinTime = 2.2f;
  PlayerState playerState = PlayerState::Playing;
  float phaseTimer = 0.0f;
  BattlePhase battlePhase = BattlePhase::InitScene;
  float nowTime = 0.0f;
  float lastTickTime = 0.0f;
  int32_t roundIndex = 1;
  int32_t turnIndex = 0;
  int32_t stepIndex = 0;
  float lastForwardPressTime = 0.0f;
  bool heTiPromptPending = false;
  bool frontPromptPending = false;
  bool backPromptPending = false;
  float phaseLimit = 10.0f;

  // The per-account, per-stage markers of prompts already seen (value 1): prefix, account
  // id, separator, stage id.
  static std::string HeTiPromptShownKey(int64_t accountId, int32_t stageId);
  static std::string FrontPromptShownKey(int64_t accountId, int32_t stageId);
  static std::string BackPromptShownKey(int64_t accountId, int32_t stageId);

  // The BattlePlayer of the scene; null (error line) when the scene has none.
  static eng::Ref<BattlePlayer> Find();

  void SetPlayerState(PlayerState state) { playerState = state; }
  // The combined-skill prompt was tapped: the march starts.
  void OnShowHetiPromptEnd();
  // The stage prompt was tapped. The front prompt ends its wait in TroopPrepare at once;
  // the back prompt's end (the close request) belongs to the end of the stage.
  void OnCopyPromptEnd(bool isFront);
};
