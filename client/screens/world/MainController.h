#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UIWidget.h"

class MainUILogic;

// The bars around every window of the main scene, on the scene's bar object (tagged
// MainWindow): the top bar with the player's data, the two bottom-bar parts with the six menu
// buttons. It runs the client's energy estimate between base-data replies (one point every
// kPowerPeriodSeconds up to the level's cap, the base on GameManager::powerClock moving on by
// whole periods), pulses the stages and ranked-fight buttons when asked, gates the ranked fight
// by level and moves the tutorial on at the menu buttons it expects.
//
// A level without a Tab_Idexperience row shows the raw numbers with both sliders at 0, regains
// nothing and logs one line per such level: a warning for level 0 (no base data yet), an error
// for a level beyond the table.
class MainController : public eng::Script<MainController> {
 public:
  // Children of the bar object.
  static constexpr std::string_view TopBarChild = "TopBar";
  static constexpr std::string_view NameLabelChild = "NameLabel";
  static constexpr std::string_view LevelLabelChild = "LevelLabel";
  static constexpr std::string_view ExpSliderChild = "ExpSlider";
  static constexpr std::string_view EnergySliderChild = "EnergySlider";
  static constexpr std::string_view EnergyLabelChild = "EnergyLabel";
  static constexpr std::string_view MoneyLabelChild = "MoneyLabel";
  static constexpr std::string_view DiamondLabelChild = "DiamondLabel";
  static constexpr std::string_view ExpButtonChild = "ExpButton";
  static constexpr std::string_view ExpPanelChild = "ExpPanel";
  static constexpr std::string_view ExpPanelLabelChild = "ExpPanelLabel";
  static constexpr std::string_view CountdownLabelChild = "CountdownLabel";
  static constexpr std::string_view CountdownCaptionChild = "CountdownCaption";
  static constexpr std::string_view ClockLabelChild = "ClockLabel";
  static constexpr std::array<std::string_view, 2> BottomBarChildren{"BottomBarLeft", "BottomBarRight"};
  static constexpr std::string_view HomeButtonChild = "HomeButton";
  static constexpr std::string_view StagesButtonChild = "StagesButton";
  static constexpr std::string_view PvpButtonChild = "PvpButton";
  static constexpr std::string_view ShopButtonChild = "ShopButton";
  static constexpr std::string_view FriendButtonChild = "FriendButton";
  static constexpr std::string_view HelpButtonChild = "HelpButton";

  // Messages the bar takes by name.
  static constexpr std::string_view kUpdateUserInfo = "updateUserInfo";
  static constexpr std::string_view kHideTopBar = "hideTopBar";
  static constexpr std::string_view kShowTime = "showTime";
  static constexpr std::string_view kHideTime = "hideTime";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kLoadMainToPveSceneList = "LoadMainToPveSceneList";
  static constexpr std::string_view kOnPVPWindow = "OnPVPWindow";
  static constexpr std::string_view kOnShopWindow = "OnShopWindow";
  static constexpr std::string_view kOnFriendWindow = "OnFriendWindow";
  static constexpr std::string_view kOnHelpWindow = "OnHelpWindow";

  static constexpr int32_t kPowerPeriodSeconds = 300;
  static constexpr int32_t kPvpLevel = 16;
  static constexpr int32_t kPvpLevelPopup = 111;
  static constexpr int32_t kHideTimeUsage = 52;
  static constexpr std::string_view kExpPrefix = "EXP : ";
  static constexpr char kSeparator = '/';
  static constexpr char kTimeSeparator = ':';
  static constexpr float kPulseSeconds = 0.5f;
  static constexpr float kPulseScale = 1.1f;

  // Whether a newly started bar pulses the stages / ranked-fight button; set by
  // MainUILogic::flashWulin / flashLunJian, cleared by the login window on a change of server.
  static bool flashWuLinOn;
  static bool flashLunJianOn;

  eng::Ref<eng::GameObject> nameLabelObject;
  eng::Ref<eng::GameObject> levelLabelObject;
  eng::Ref<eng::GameObject> expSliderObject;
  eng::Ref<eng::GameObject> energySliderObject;
  eng::Ref<eng::GameObject> energyLabelObject;
  eng::Ref<eng::GameObject> moneyLabelObject;
  eng::Ref<eng::GameObject> diamondLabelObject;
  eng::Ref<eng::GameObject> expPanel;
  eng::Ref<UILabel> expPanelLabel;
  eng::Ref<UILabel> countdownLabel;
  eng::Ref<UIWidget> countdownCaption;
  eng::Ref<UILabel> clockLabel;
  eng::Ref<eng::GameObject> topBar;
  std::array<eng::Ref<eng::GameObject>, 2> bottomBarParts;
  eng::Ref<MainUILogic> mainUILogic;
  eng::Clock::TimePoint::duration elapsed{};
  int32_t regainedPoints = 0;
  int32_t secondsToNext = kPowerPeriodSeconds;

  static void Messages(eng::MessageTable<MainController>& t);

  void Start() override;
  void Update() override;

  void updateUserInfo();
  void refreshTopBar() { updateUserInfo(); }
  void hideTopBar();
  void showTopBar();
  void hideBottomBar();
  void showBottomBar();
  void showTime();
  void hideTime();
  void startFlashWuLin();
  void startFlashLunJian();

  void ReturnToMainUI();
  void LoadMainToPveSceneList();
  void OnPVPWindow();
  void OnShopWindow();
  void OnFriendWindow();
  void OnHelpWindow();

  eng::Ref<eng::Transform> getPVEButton() const;
  eng::Ref<eng::GameObject> getShopButton() const;
  eng::Ref<eng::GameObject> getHomeButton() const;
  eng::Ref<eng::GameObject> getPVPButton() const;

  // The countdown's text: minutes and seconds, two digits each.
  static std::string CountdownText(int32_t seconds);

 private:
  eng::Ref<eng::GameObject> Button(std::string_view name) const;
  eng::Ref<MainUILogic> Root();
  void Pulse(std::string_view button);
  // Logs a missing level row once per level.
  void ReportMissingLevel(int32_t level);
  std::set<int32_t> reportedLevels_;
};
