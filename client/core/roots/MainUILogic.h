#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UserFriend;

// Root of the main scene: owns its windows (one prefab per index, loaded on first use and then
// only shown or hidden), decides what the scene opens with, and forwards bar messages to the
// main bar. Screens reach its openers by direct calls or by message name.
class MainUILogic : public eng::Script<MainUILogic> {
 public:
  enum class ChildIndex : int32_t {
    None = -1,
    Mail = 0,
    Main = 2,
    Hero = 3,
    Shop = 4,
    Friend = 5,
    FriendInfo = 6,
    SelectHeader = 7,
    SelectMember = 8,
    FriendShipSettle = 9,
    FriendAdd = 10,
    CardSell = 11,
    TaskInfo = 12,
    SendMail = 13,
    MailCheck = 14,
    Help = 15,
    SystemSet = 16,
    Raider = 17,
    ChangeName = 18,
    BindAccount = 19,
    BindSuccess = 20,
    Register = 21,
    HeroInfo = 22,
    HeroInfoDetail = 23,
    PveSceneList = 24,
    PveBossList = 25,
    BattleBefore = 26,
    SelectAssist = 27,
    BattleEnd = 28,
    Update = 29,
    Evolution = 30,
    CardStrengthen = 31,
    CultivateSelect = 32,
    Lottery = 33,
    LotteryAnimation = 34,
    BattleFail = 35,
    Purchase = 36,
    PvPShop = 37,
    PVP = 38,
  };
  static constexpr int32_t kWindowCount = 39;
  // The prefab name of a window; empty for an index without a window.
  static std::string_view ChildIndexName(ChildIndex index);

  // The main scene root object's name, by which boxes and screens find it.
  static constexpr std::string_view kRootName = "MainUILogic";
  // The main scene's root object, found by kRootName; none outside the main scene. A miss in the
  // main scene (a window shown before the scene's builder made the root) writes one error line
  // that names the screen that asked (`asker`) and what to do instead, so callers say nothing
  // more about it; outside the main scene a miss is normal and says nothing.
  static eng::Ref<eng::GameObject> FindRoot(std::string_view asker);
  // The MainUILogic on that object; none, with the same one line, when the object or its
  // component is missing.
  static eng::Ref<MainUILogic> Find(std::string_view asker);
  // Messages sent by name to the root.
  static constexpr std::string_view kOnShopWindow = "OnShopWindow";
  static constexpr std::string_view kOnFriendWindow = "OnFriendWindow";
  static constexpr std::string_view kOnCardSellWindow = "OnCardSellWindow";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view konHeroWindow = "onHeroWindow";
  static constexpr std::string_view kOnHeroInfoWindow = "OnHeroInfoWindow";
  static constexpr std::string_view kOnHeroInfoDetailWindow = "OnHeroInfoDetailWindow";
  static constexpr std::string_view kOnFriendShipSettleWindow = "OnFriendShipSettleWindow";
  static constexpr std::string_view konBattleFailWindow = "onBattleFailWindow";
  static constexpr std::string_view kLoadPveSceneList = "LoadPveSceneList";
  static constexpr std::string_view kLoadPveBossList = "LoadPveBossList";
  static constexpr std::string_view kLoadCardInfoUI = "LoadCardInfoUI";
  static constexpr std::string_view konUpdateWindow = "onUpdateWindow";
  static constexpr std::string_view konEvolutionWindow = "onEvolutionWindow";
  static constexpr std::string_view kOnCardStrengthenWindow = "OnCardStrengthenWindow";
  static constexpr std::string_view kRefreshTopBar = "refreshTopBar";
  static constexpr std::string_view kOnHelpWindow = "OnHelpWindow";
  static constexpr std::string_view kOnBindAccount = "OnBindAccount";
  static constexpr std::string_view kOnBindSuccess = "OnBindSuccess";
  static constexpr std::string_view kOnRegisterController = "OnRegisterController";
  static constexpr std::string_view kFlashWulin = "flashWulin";
  static constexpr std::string_view kFlashLunJian = "flashLunJian";
  static constexpr std::string_view kOnBattleBefore = "OnBattleBefore";
  static constexpr std::string_view kOnSelectAssistWindow = "OnSelectAssistWindow";
  static constexpr std::string_view kOnPVPWindow = "OnPVPWindow";
  static constexpr std::string_view kOnPvPShop = "OnPvPShop";
  // Sent to the shown window once a reply has taken owned cards away: a window that lists owned
  // cards draws its list again from the player model.
  static constexpr std::string_view kRedrawCardList = "RedrawCardList";
  // Messages to the main bar.
  static constexpr std::string_view kShowBottomBar = "showBottomBar";
  static constexpr std::string_view kHideBottomBar = "hideBottomBar";
  static constexpr std::string_view kShowTopBar = "showTopBar";
  // The sprite a team slot's third sprite takes when the slot changes.
  static constexpr std::string_view kTeamSlotChangedSprite = "slot_changed";

  // Usage ids counted by the openers.
  static constexpr int32_t kReturnToMainUsage = 38;
  static constexpr int32_t kChapterListUsage = 39;
  static constexpr int32_t kPvpUsage = 40;
  static constexpr int32_t kShopUsage = 41;
  static constexpr int32_t kFriendUsage = 42;
  static constexpr int32_t kHelpUsage = 43;

  static void Messages(eng::MessageTable<MainUILogic>& t);

  eng::Ref<eng::GameObject> windowRoot;
  std::map<ChildIndex, eng::Ref<eng::GameObject>> windows;
  eng::Ref<eng::GameObject> mainBar;
  std::shared_ptr<UserFriend> mailTarget;
  ChildIndex currentIndex = ChildIndex::None;
  int32_t mailFromFriend = 0;
  int32_t lotteryKind = -1;

  static ChildIndex lastIndex;
  static bool needReset;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ActiveWindow(ChildIndex index);
  void backToPreviousWindow();
  void UnActiveWindow(ChildIndex index);
  eng::Ref<eng::GameObject> getController(ChildIndex index) const;
  ChildIndex getCurrentWindowIndex() const { return currentIndex; }
  ChildIndex GetLastWindowIndex() const { return lastIndex; }
  ChildIndex GetLastWindow() const;
  // Hides the current window and shows it again, so that it fills itself afresh from the player
  // model; the previous window stays what it was (ActiveWindow of the current one would make it
  // its own previous window).
  void ReshowCurrentWindow();
  // Asks the server for the player's data again without the waiting box, so that a box already
  // open stays, and refills the top bar and shows the current window afresh once the data is in.
  // For a refusal that tells the client its cards or money were out of date, and for a reply
  // that cannot carry all it changed.
  void ReloadPlayerData();
  // Sends kRedrawCardList to the shown window.
  void RedrawCardList();
  // Leaves the current window for the one shown before it, or for the main window when there is
  // none, as a back button would; the main window stays. For a window whose request came back
  // with an answer it cannot use.
  void LeaveCurrentWindow();

  // Openers.
  void OnMailWindow();
  void ReturnToMainUI();
  void onHeroWindow();
  void OnShopWindow();
  void OnFriendWindow();
  void OnFriendWindowDone(bool ok);
  void LoadFriendInfoWindow();
  void LoadSelectHeaderWindow();
  void LoadSelectMemberWindow();
  void OnFriendShipSettleWindow();
  void OnFriendAddWindow();
  void OnCardSellWindow();
  void OnTaskInfoWindow();
  void OnSendMailWindow();
  void OnMailCheckWindow();
  void OnHelpWindow();
  void OnSystemSet();
  void OnRaider();
  void OnChangeName();
  void OnBindAccount();
  void OnBindSuccess();
  void OnRegisterController();
  void OnHeroInfoWindow();
  void OnHeroInfoDetailWindow();
  void LoadPveSceneList();
  void LoadMainToPveSceneList();
  void LoadPveBossList();
  void OnBattleBefore();
  void OnSelectAssistWindow();
  void OnSelectAssistWindowDone(bool ok);
  void onUpdateWindow();
  void onEvolutionWindow();
  void OnCardStrengthenWindow();
  void OnCultivateSelectWindow();
  void OnFriendLotteryWindow();
  void OnDiamondLotteryWindow();
  void OnLotteryAnimationWindow();
  void onBattleFailWindow();
  void OnPurchaseWindow();
  void OnPvPShop();
  void OnPVPWindow();

  void OnCard() {}
  void LoadBattleUIScene();
  void OnTeamSlotChanged(eng::Ref<eng::GameObject> slot);
  void refreshTopBar();
  // Opens the card detail pop-up for Obj_MyselfPlayer::curCardGuid over the current window.
  void LoadCardInfoUI();
  // Marks the stages / ranked-fight button to pulse (also on bars started later) and starts it.
  void flashWulin();
  void flashLunJian();
  void SetMainUIBottomBarActive(bool active);
  void SetNoticeActive(bool active);
  void CheckPublicNoticeShow();

  // Whether the notice page has been shown in this process.
  static bool noticeShown();
  // Statics back to their start state.
  static void ResetForTests();

 private:
  void SendToBar(std::string_view message) const;
};
