#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "player/DropBag.h"

// The stage result, window 28 of the main scene, opened by the scene root while the last
// fight's result is pending: the chapter and stage names, the money and experience the fight
// brought (counted up, 1/50 of the total a frame), the dropped cards and items fading in one
// after another, and the experience bar filling from its value before the fight through every
// level gained. A level gained shows the level-up panel first. Its one button leads to the card
// detail page (when heroDetailIdList holds ids), to the friendship window, or, at tutorial step
// 103, hands over to the step's script and stays.
//
// A lost fight sets the fight's addExp to 0 and shows neither rewards nor the level-up. Missing
// Copy or Copydetail rows leave their name empty; a level without its Idexperience row (or a
// need of 0) shows a full bar; each logs an error line. The drop icons' fades are reset each
// time the slots are filled, so every showing fades them in again.
class BattleEndController : public eng::Script<BattleEndController> {
 public:
  // Children of the window.
  static constexpr std::string_view ChapterNameChild = "ChapterName";
  static constexpr std::string_view StageNameChild = "StageName";
  static constexpr std::string_view MoneyLabelChild = "MoneyLabel";
  static constexpr std::string_view ExpLabelChild = "ExpLabel";
  static constexpr std::string_view LevelLabelChild = "LevelLabel";
  static constexpr std::string_view TitleChild = "Title";
  static constexpr std::string_view ExpSliderChild = "ExpSlider";
  static constexpr std::string_view RewardPanelChild = "RewardPanel";
  static constexpr std::array<std::string_view, 5> DropSlotChildren{"Drop0", "Drop1", "Drop2", "Drop3", "Drop4"};
  static constexpr std::string_view SlotFrameChild = "Frame";
  static constexpr std::string_view SlotIconChild = "Icon";
  static constexpr std::string_view SlotFadeChild = "Fade";
  static constexpr std::string_view ConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view LevelUpPanelChild = "LevelUpPanel";
  // Labels of the level-up panel: old values, then new values.
  static constexpr std::string_view OldLevelChild = "OldLevel";
  static constexpr std::string_view NewLevelChild = "NewLevel";
  static constexpr std::array<std::string_view, 4> OldLimitChildren{"OldPower", "OldBag", "OldLeader", "OldFriend"};
  static constexpr std::array<std::string_view, 4> NewLimitChildren{"NewPower", "NewBag", "NewLeader", "NewFriend"};
  static constexpr std::array<std::string_view, 4> ArrowChildren{"PowerArrow", "BagArrow", "LeaderArrow",
                                                                 "FriendArrow"};

  static constexpr std::string_view kVictoryTitleSprite = "result_title_victory";
  static constexpr std::string_view kLevelUpTitleSprite = "result_title_levelup";
  static constexpr std::string_view kRaisedArrowSprite = "result_arrow_up";
  static constexpr std::string_view kUnchangedArrowSprite = "result_arrow_flat";
  static constexpr std::string_view kRaisedPrefix = "[00ff00]";
  static constexpr std::string_view kUnchangedPrefix = "[ffffff]";
  static constexpr std::string_view kValueSuffix = "[-]";
  static constexpr std::string_view kPlaceholderText = "0";
  static constexpr int32_t kCounterFrames = 50;
  static constexpr float kBarSpeed = 0.5f;
  static constexpr float kNextRevealAlpha = 0.8f;
  static constexpr float kIconScale = 82.0f;
  static constexpr int32_t kRankedFightLevel = 16;
  static constexpr int32_t kGuideStepHandOver = 103;
  static constexpr int32_t kBattleResultSource = 1;
  static constexpr int32_t kGuideSub = 1;

  eng::Ref<eng::GameObject> mainUIObject;
  eng::Ref<UILabel> chapterNameLabel;
  eng::Ref<UILabel> stageNameLabel;
  eng::Ref<UILabel> moneyLabel;
  eng::Ref<UILabel> expLabel;
  eng::Ref<UILabel> levelLabel;
  eng::Ref<UISprite> titleSprite;
  eng::Ref<UISlider> expSlider;
  eng::Ref<eng::GameObject> rewardPanel;
  std::vector<eng::Ref<eng::GameObject>> dropSlots;
  eng::Ref<eng::GameObject> confirmButton;
  eng::Ref<eng::GameObject> levelUpPanel;
  std::vector<Games::LogicObject::DropBag> dropList;
  std::vector<eng::Ref<eng::GameObject>> shownDropSlots;
  // 64-bit: the drops' money is a sum of 32-bit values.
  int64_t moneyTotal = 0;
  int64_t moneyShown = 0;
  int64_t moneyStep = 0;
  int32_t expTotal = 0;
  int32_t expShown = 0;
  int32_t expStep = 0;
  int32_t revealIndex = 0;
  int32_t barExpCap = 0;
  bool animating = false;
  int32_t shownLevel = 0;

  static void Messages(eng::MessageTable<BattleEndController>& t);

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void OnMainWindow(eng::Ref<eng::GameObject> button);
  void OnConfirmButtonClick(eng::Ref<eng::GameObject> button);
  void HeroInfoWindowClick(eng::Ref<eng::GameObject> button);

  void SetDropCard();
  void RefreshLevUpData();

 private:
  bool FindRoot();
  void Fill();
  void SendToRoot(std::string_view message) const;
  // The button's one handler: detail page or friendship window, by heroDetailIdList.
  void SetResultHandler();
  void ShowVictoryTitle() const;
  void UpdateBar(float step);
  // Experience a level needs, or 0 (with one error line per showing and level) without it.
  int32_t LevelNeed(int32_t level);
  std::vector<int32_t> reportedLevels_;
  bool filled_ = false;
};
