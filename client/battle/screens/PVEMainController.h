#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "player/CopyType.h"
#include "player/MainCopy.h"

// The chapter list, window 24 of the main scene, with a tab of normal chapters and one of
// activity chapters. Normal chapters show up one by one as the one before is cleared; a chapter
// above the player's level is listed but takes no tap. Activity chapters show when they close
// or open, and the activity button's marker flags an open one with runs left. A tap stores the
// chapter in Obj_MyselfPlayer::curMainCopy and opens the stage list. After a stage fight the
// first showing in the new main scene can go on to the next chapter's stage list by itself
// (Obj_MyselfPlayer::returnToSubCopy).
class PVEMainController : public eng::Script<PVEMainController> {
 public:
  using MainCopy = Games::LogicObject::MainCopy;
  using CopyType = Games::LogicObject::CopyType;

  static constexpr std::string_view NormalGridChild = "NormalGrid";
  static constexpr std::string_view ActivityGridChild = "ActivityGrid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view TitleChild = "Title";
  static constexpr std::string_view ActivityButtonChild = "ActivityButton";
  static constexpr std::string_view MarkerChild = "Marker";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // The chapter item widget and its parts.
  static constexpr std::string_view ItemWidgetName = "PveMainItem";
  static constexpr std::string_view ItemBackgroundChild = "Background";
  static constexpr std::string_view ItemThumbChild = "Thumb";
  static constexpr std::string_view ItemNameChild = "Name";
  static constexpr std::string_view ItemDescriptionChild = "Description";
  static constexpr std::string_view ItemStatusChild = "Status";
  static constexpr std::string_view ItemLevelChild = "Level";
  static constexpr std::string_view ItemCountdownCaptionChild = "CountdownCaption";
  static constexpr std::string_view ItemCountdownChild = "Countdown";

  // Messages: the window's buttons, and the root's openers this screen sends.
  static constexpr std::string_view kOnBtnActivity = "OnBtnActivity";
  static constexpr std::string_view kOnBtnNormal = "OnBtnNormal";
  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";
  static constexpr std::string_view kLoadPveBossList = "LoadPveBossList";
  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";

  // Texts and sprite names of the prefab.
  static constexpr std::string_view kNormalTitleSprite = "title_chapters";
  static constexpr std::string_view kActivityTitleSprite = "title_events";
  static constexpr std::string_view kClearedText = "Cleared";
  static constexpr std::string_view kNotClearedText = "New";
  static constexpr std::string_view kOpenText = "Open";
  static constexpr std::string_view kNotOpenText = "Coming soon";
  static constexpr std::string_view kClosesInText = "Closes in";
  static constexpr std::string_view kOpensInText = "Opens in";
  static constexpr std::string_view kLevelReachedPrefix = "Lv. ";
  static constexpr std::string_view kLevelNeededPrefix = "Needs Lv. ";
  static constexpr std::string_view kLevelSuffix = "+";
  static constexpr std::string_view kDayUnit = " d";
  static constexpr std::string_view kHourUnit = " h";
  static constexpr std::string_view kMinuteUnit = " min";
  static constexpr std::string_view kShortTimeText = "Soon";

  // A fight that opens this chapter goes back to the main window, not to its stage list.
  static constexpr int32_t kSecondChapterId = 2;
  // Copyname of the chapters the stage lessons point at.
  static constexpr int32_t kFirstLessonChapterName = 11000;
  static constexpr int32_t kLastLessonChapterName = 11001;

  eng::Ref<eng::GameObject> normalGrid;
  eng::Ref<eng::GameObject> activityGrid;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<UISprite> titleSprite;
  eng::Ref<eng::GameObject> activityButton;
  eng::Ref<UIDraggablePanel> dragPanel;
  eng::Ref<eng::GameObject> uiRoot;
  std::string itemWidgetName{ItemWidgetName};
  std::vector<std::shared_ptr<MainCopy>> normalCopyList;
  std::vector<std::shared_ptr<MainCopy>> activityCopyList;
  eng::Ref<eng::GameObject> guideItem;
  CopyType copyType = CopyType::Normal;

  static void Messages(eng::MessageTable<PVEMainController>& t);

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FreashScroll();
  void InitCopys();
  void CreateCopyList(CopyType type);
  // Ascending start rest time: open chapters first, then the one opening soonest.
  static int32_t CompareTo(const MainCopy& a, const MainCopy& b);
  void EnalbleCopy(CopyType type);
  void OnBtnActivity();
  void OnBtnNormal();
  void OnSelectMainCopy(eng::Ref<eng::GameObject> item);
  void OnTopLeftBtn();
  // Countdown text: whole days, else hours, else minutes from 2 on; less is the short text.
  static std::string ConvertSecond(int32_t seconds);
  eng::Ref<eng::GameObject> getGuideItem() const { return guideItem; }
  void SetPanelListEnable(bool on);

  // The listing rule of chapters and stages: a cleared entry (state 2), or an uncleared one
  // (state 0) that is first or follows a cleared one.
  static bool IsListed(int32_t state, bool first, int32_t previousState);

 private:
  void Fill();
  void ReturnToSubCopy();
  void SelectItemNamed(int32_t index);
  void Send(std::string_view message);
  eng::Ref<eng::GameObject> NewItem(const eng::Ref<eng::GameObject>& grid, int32_t index, const MainCopy& chapter);
};
