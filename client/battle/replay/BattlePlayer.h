#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/FightRule.h"
#include "battle/ActionBag.h"
#include "battle/field/BattleCard.h"
#include "engine/GameObject.h"
#include "engine/MessageTable.h"
#include "engine/Script.h"

class BattleBackground;
class BattleSlot;
class BattleTopUI;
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
// (execution order), so that the widgets read the fight number it has set. A phase machine
// on game time: the own cards march, meet the enemy, the log is played one step at a time
// (each step as soon as the last one's targets were hit), then the next fight or the end of
// the stage, the close request and the main scene.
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
  std::shared_ptr<eng::Asset> cardRoot;
  std::shared_ptr<eng::Asset> damageNumberPrefab;
  std::shared_ptr<eng::Asset> healNumberPrefab;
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

  static constexpr std::string_view AccelerationMarkerPrefix = "AccelerationMarker_";
  static constexpr std::string_view AccelerationMarkerValue = "used";
  static constexpr std::string_view SpeedSpritePrefix = "speed_";
  static constexpr std::string_view SpeedSpriteName = "Speed";
  static constexpr std::string_view AutoForwardSpriteName = "Switch";
  static constexpr std::string_view AutoForwardOnSprite = "auto_on";
  static constexpr std::string_view AutoForwardOffSprite = "auto_off";
  static constexpr std::string_view PromptParentName = "PromptRoot";
  static constexpr std::string_view OnAccelerateMessage = "OnAccelerate";
  static constexpr std::string_view OnAutoForwardMessage = "OnAutoForward";
  static constexpr std::string_view OnForwardBtnPressedMessage = "OnForwardBtnPressed";
  static constexpr int32_t kSpeedLevel = 10;
  static constexpr int32_t kSpeedLevelPopup = 111;
  static constexpr float kForwardDebounceSeconds = 3.0f;
  static constexpr int32_t kLastFight = base::FightRule::kFightsPerStage;

  static void Messages(eng::MessageTable<BattlePlayer>& t);

  // The per-account, per-stage markers of prompts already seen (value 1): prefix, account
  // id, separator, stage id.
  static std::string HeTiPromptShownKey(int64_t accountId, int32_t stageId);
  static std::string FrontPromptShownKey(int64_t accountId, int32_t stageId);
  static std::string BackPromptShownKey(int64_t accountId, int32_t stageId);

  // The BattlePlayer of the scene; null (error line) when the scene has none.
  static eng::Ref<BattlePlayer> Find();

  static std::string AccelerationMarkerKey(int64_t accountId);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitPlayer();
  void setBattleData();
  void ResetPlayer();
  void InitCopys();
  void ClearScene();
  void OnTick(float dt);
  void OnBattleTick(float dt);
  void DoPlayOneStep();
  void ShowWin();
  void ShowBattleResult();
  // True: the kept records applied, then the main scene. False (refused, or unanswered and the
  // player's data asked for again) leaves once its pop-up is closed (WatchRequest), without the
  // kept records: the stage was not closed as they say.
  void OnClearDataRet(bool ok);
  void MoveBackground(float dt);

  void SetPlayerState(PlayerState state) { playerState = state; }
  // The combined-skill prompt was tapped: the march starts.
  void OnShowHetiPromptEnd();
  // The stage prompt was tapped: the front prompt ends its wait in TroopPrepare at once,
  // the back prompt sends the close request.
  void OnCopyPromptEnd(bool isFront);

  // The player's controls.
  void OnAccelerate();
  void SetBattleAccelerate(float speed);
  void OnAutoForward();
  void OnForwardBtnPressed();
  void OnAskContinueBattleRet(bool ok);
  void ShowRoundTip(int32_t round);
  void Pause();
  void Resume();

 private:
  void EnterPhase(BattlePhase phase);
  void onInitSceneTick(float dt);
  void onTroopPrepareTick(float dt);
  void onTroopForwardTick(float dt);
  void onMeetEnemyTick(float dt);
  void OnShowTipsTick(float dt);
  void onBattleRoundTick(float dt);
  void OnShowTrophyTick(float dt);
  void OnWaitingCmdTick(float dt);
  void OnShowWinTick(float dt);
  void OnBattleEndTick(float dt);
  bool FirstTick() const { return phaseTimer < 0.0001f; }
  int32_t StageId() const;
  // The leader's template id among the fight's own cards; -1 (error line) when it is not one.
  int32_t LeaderCardId() const;
  void PreparePrompts(int32_t stageId);
  eng::Ref<eng::GameObject> MakePrompt(std::string_view path, eng::Vector3 position, float scale);
  void SendClose();
  void SetSpeedHintBlinking(bool on);
  // The kept records applied, then the main scene; after a fight left early, the player's data
  // asked for in their place.
  void ReturnToMainScene();
  void LoadMainScene();
  // A next fight that ended without its fight (refused, not answered, its answer unreadable)
  // ends the stage as the server has it: its close, then the main scene, without the result.
  void LeaveFight();
  // Concludes a request that ended without its callback, once no pop-up is up.
  void WatchRequest();
  // A scene load is under way (a box's button took the player to the login).
  static bool SceneLeaving();

  // Manual presses restart the debounce window, automatic calls do not.
  void ForwardPress(bool automatic);

  eng::Ref<BattleTopUI> topUI_;
  // The game's speed as the scene started, given back when it is left.
  float timeScaleBefore_ = 1.0f;
  // No press accepted yet in this scene: the first one is never debounced.
  bool forwardPressed_ = false;
  // One next-fight request at a time.
  bool forwardInFlight_ = false;
  // One close request per stage end.
  bool closeSent_ = false;
  // The stage ended before its last fight was played (LeaveFight).
  bool leftEarly_ = false;
  // The request out whose callback has not run. An error reply runs none, so a request that
  // ended with no pop-up left up is concluded as refused.
  enum class Awaiting { None, NextFight, Close, PlayerData };
  Awaiting awaiting_ = Awaiting::None;
  bool closeFailed_ = false;
};
