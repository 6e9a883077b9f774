#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "player/MainCopy.h"

// The stage list, window 25 of the main scene: the stages of Obj_MyselfPlayer::curMainCopy (a
// normal chapter's one by one as they are cleared; an activity chapter's all, those without
// runs left inert). A tap runs the checks before a fight, in order, and the first that fails
// ends them: bag room (pop-up 74), team cost against leadership (55), the stage itself (an
// error line), the stage's stamina against the level's cap (134) and against the stamina
// left (the stamina offer, pop-up 72). When all pass, the stage becomes curSubCopy and the
// assist candidates are asked for; their reply opens the assist picker. A tap while a request
// is in flight waits its turn in the sender.
//
// The stamina offer's OK button carries the purchase kind in its name: with 50 diamonds or more
// it buys the refill (the reply refreshes the top bar and shows pop-up 59); with fewer it shows
// pop-up 73, whose OK button opens the currency purchase window through GoRecharge.
class PVESubController : public eng::Script<PVESubController> {
 public:
  using MainCopy = Games::LogicObject::MainCopy;

  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view TitleChild = "Title";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The stage item widget and its parts.
  static constexpr std::string_view ItemWidgetName = "PveSubItem";
  static constexpr std::string_view ItemBackgroundChild = "Background";
  static constexpr std::string_view ItemNameChild = "Name";
  static constexpr std::string_view ItemStatusChild = "Status";
  static constexpr std::string_view ItemCostChild = "Cost";
  static constexpr std::string_view ItemRunStateChild = "RunState";
  static constexpr std::string_view ItemRemainingChild = "Remaining";

  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";
  static constexpr std::string_view kLoadPveSceneList = "LoadPveSceneList";
  static constexpr std::string_view kOnSelectAssistWindowDone = "OnSelectAssistWindowDone";

  // Texts of the prefab; the cleared and open texts are the chapter list's.
  static constexpr std::string_view kRunsLeftText = "Runs left";
  static constexpr std::string_view kNoRunsLeftText = "No runs left";
  static constexpr std::string_view kRemainingPrefix = "";
  static constexpr std::string_view kNoneRemainingPrefix = "Used up: ";
  static constexpr std::string_view kRemainingSuffix = " left";

  // Popup rows of the checks and the offer.
  static constexpr int32_t kBagFullPopup = 74;
  static constexpr int32_t kLeadershipPopup = 55;
  static constexpr int32_t kStaminaCapPopup = 134;
  static constexpr int32_t kStaminaOfferPopup = 72;
  static constexpr int32_t kStaminaKind = 2;
  static constexpr int32_t kOfferPrice = 50;

  eng::Ref<eng::GameObject> grid;
  eng::Ref<UISprite> titleSprite;
  eng::Ref<UIScrollBar> scrollBar;
  std::string itemWidgetName{ItemWidgetName};
  eng::Ref<eng::GameObject> uiRoot;
  std::shared_ptr<MainCopy> mainCopy;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::GameObject> guideItem;

  static void Messages(eng::MessageTable<PVESubController>& t);

  // Nothing to prepare: the list fills when the window is shown.
  void Awake() override {}
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FreashScroll();
  void Refresh();
  void CreateList();
  void OnSelectSubCopy(eng::Ref<eng::GameObject> item);
  void OnSelectAssistWindow();
  void OnSelectAssistWindowDone(bool ok);
  void BuySth(int32_t popupId, int32_t kind);
  void BuySthSure(eng::Ref<eng::GameObject> okButton);
  void BuySthDone(bool ok);
  // Pop-up 73's OK: the currency purchase window.
  void GoRecharge(eng::Ref<eng::GameObject> okButton);
  void GameRechargeUI();
  void OnTopLeftBtn();
  eng::Ref<eng::GameObject> getGuideItem() const { return guideItem; }
  void SetPanelListEnable(bool on);

 private:
  eng::Ref<eng::GameObject> NewItem(int32_t stageId, int32_t copyName, int32_t cost);
  void Send(std::string_view message, bool withTrue = false);
};
