/*
 * Fills a grid of normal chapters and one of activity chapters from the player's lists, and turns
 * a tap into a chosen chapter plus a message to the root object. Start builds the lists from the
 * table, fills both grids and may then jump on after a fight; later showings only refill. An item
 * and its chapter are tied by a number, written both as the item's name and as the chapter's
 * listIndex, so a fill has to come before any selection. The jump after a fight looks an item up
 * by that name and calls the tap handler itself.
 */
#include "battle/screens/PVEMainController.h"

#include <algorithm>
#include <optional>

#include "base/Ranges.h"
#include "battle/screens/ItemParts.h"
#include "core/ObjectNames.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using UiEdits::Words;

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::CopyType;
using Games::LogicObject::MainCopy;
using QvGame::Table::TableManager;
using P = PVEMainController;

// A normal chapter in a state other than these two is not listed at all.
constexpr int32_t kChapterCleared = 2;
constexpr int32_t kNotCleared = 0;

// Five tutorial steps belong to the first lesson chapter and one to the last. Any other Copyname
// gives false, whatever the step.
bool ChapterLessonPointsAt(int32_t copyName) {
  const int32_t step = GuideManager::get_Instance()->guideStep;
  if (copyName == P::kFirstLessonChapterName)
    return step == GuideManager::GUIDE_COPY1_1 || step == GuideManager::GUIDE_COPY1_2 ||
           step == GuideManager::GUIDE_COPY1_3 || step == GuideManager::GUIDE_COPY1_4 ||
           step == GuideManager::GUIDE_COPY1_5;
  return copyName == P::kLastLessonChapterName && step == GuideManager::GUIDE_COPY2_1;
}

// An item that looks and acts like a label only.
void MakeInert(const eng::Ref<eng::GameObject>& item) {
  // This takes away the button component only. A click handler is a separate matter, attached or
  // left out by the caller.
  if (auto button = item->GetComponent<UIImageButton>()) eng::Object::Destroy(button);
}

}  // namespace

// Only the window's own buttons are registered; kLoadPveBossList and kReturnToMainUI go out to the
// root instead.
void PVEMainController::Messages(eng::MessageTable<PVEMainController>& t) {
  t.On(std::string(kOnBtnActivity), &PVEMainController::OnBtnActivity);
  t.On(std::string(kOnBtnNormal), &PVEMainController::OnBtnNormal);
  t.On(std::string(kOnTopLeftBtn), &PVEMainController::OnTopLeftBtn);
}

// For states 2, 0, 0 the first two entries are listed: the second follows a cleared one, the third
// follows an uncleared one and stays hidden. previousState does not matter when first is true.
bool PVEMainController::IsListed(int32_t state, bool first, int32_t previousState) {
  return state == kChapterCleared || (state == kNotCleared && (first || previousState == kChapterCleared));
}

// ReturnToSubCopy has to come last, because it searches the normal grid for an item that Fill has
// just made.
void PVEMainController::Start() {
  uiRoot = MainUILogic::FindRoot("PVEMainController");
  InitCopys();
  Fill();
  ReturnToSubCopy();
}

// The first showing runs before Start, which fills.
void PVEMainController::OnEnable() {
  // A set uiRoot doubles as the mark that the screen has been started, which keeps the first
  // showing from filling the grids twice.
  if (!uiRoot) return;
  if (scrollBar) scrollBar->SetValue(0.0f);
  Fill();
}

// CreateCopyList reads this screen's own vectors, so each is copied from the player right after
// its update. The copies share the chapter objects, so a listIndex written here is seen through
// the player's lists too. The activity pass must be second: each pass hides the marker first, and
// a normal pass afterwards would wipe out what the activity pass had shown.
void PVEMainController::Fill() {
  auto* me = Obj_MyselfPlayer::GetMe();
  me->UpdateCopyList(CopyType::Normal);
  normalCopyList = me->normalMainCopyList;
  CreateCopyList(CopyType::Normal);
  me->UpdateCopyList(CopyType::Activity);
  activityCopyList = me->activityMainCopyList;
  CreateCopyList(CopyType::Activity);
  // curCopyType was stored by the stage list's back button, so the player returns to the tab he
  // came from.
  EnalbleCopy(me->curCopyType);
}

void PVEMainController::Update() { FreashScroll(); }

// At either end of the list a drag hardly moves it.
void PVEMainController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

// Both lists are emptied first, so a second run adds no duplicates. A first type value of 0 makes
// a chapter normal; any other value makes it an activity.
void PVEMainController::InitCopys() {
  auto* me = Obj_MyselfPlayer::GetMe();
  me->normalMainCopyList.clear();
  me->activityMainCopyList.clear();
  for (const auto& [id, row] : TableManager::GetCopy()) {
    auto chapter = std::make_shared<MainCopy>(id);
    (row.GetCopyTypebyIndex(0) == 0 ? me->normalMainCopyList : me->activityMainCopyList).push_back(chapter);
  }
}

// The chapter must have its copyRow, which both callers check first. An empty result means the
// widget did not load, and the caller skips that chapter.
eng::Ref<eng::GameObject> PVEMainController::NewItem(const eng::Ref<eng::GameObject>& grid, int32_t index,
                                                     const MainCopy& chapter) {
  auto item = ResourceManager::get_Instance()->loadWidget(itemWidgetName);
  if (!item) return {};
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  // OnSelectMainCopy parses this name to find the chapter again, so it must stay the plain index.
  item->SetName(std::to_string(index));
  UiEdits::SetSprite(item, ItemThumbChild, chapter.copyRow->get_Thumb());
  UiEdits::SetText(item, ItemNameChild, Words(chapter.copyRow->get_Copyname()));
  return item;
}

// Rebuilds one tab's items. Skipped chapters still use up their index, so item names can have gaps
// and need not match an item's place in the grid.
void PVEMainController::CreateCopyList(CopyType type) {
  if (activityButton) UiEdits::SetShown(activityButton, MarkerChild, false);
  const auto grid = type == CopyType::Normal ? normalGrid : activityGrid;
  if (!grid) return;
  ItemParts::ClearGrid(grid);
  const int32_t level = Obj_MyselfPlayer::GetMe()->level;
  if (type == CopyType::Normal) {
    // Items are made from the highest index down: with three listed chapters they are named 2, 1,
    // 0.
    for (int32_t i = static_cast<int32_t>(normalCopyList.size()) - 1; i >= 0; --i) {
      MainCopy& chapter = *normalCopyList[static_cast<size_t>(i)];
      const int32_t before = i > 0 ? normalCopyList[static_cast<size_t>(i - 1)]->state : -1;
      // Set before the skip below, so that a hidden chapter keeps no outdated index that a tap
      // could match.
      chapter.listIndex = i;
      if (!chapter.copyRow || !IsListed(chapter.state, i == 0, before)) continue;
      const auto item = NewItem(grid, i, chapter);
      if (!item) continue;
      UiEdits::SetShown(item, ItemDescriptionChild, false);
      if (ChapterLessonPointsAt(chapter.copyRow->get_Copyname())) guideItem = item;
      UiEdits::SetText(item, ItemStatusChild,
                       std::string(chapter.state == kChapterCleared ? kClearedText : kNotClearedText));
      // With 10 needed, a level 12 player reads "Lv. 10+" and a level 8 player "Needs Lv. 10+";
      // with 0 needed the label is emptied.
      const int32_t needed = chapter.copyRow->get_PlayerLevel();
      UiEdits::SetText(item, ItemLevelChild,
                       needed <= 0 ? std::string()
                                   : std::string(level >= needed ? kLevelReachedPrefix : kLevelNeededPrefix) +
                                         std::to_string(needed) + std::string(kLevelSuffix));
      UiEdits::SetShown(item, ItemCountdownCaptionChild, false);
      UiEdits::SetShown(item, ItemCountdownChild, false);
      // 0 or less asks for no level.
      if (needed > 0 && level < needed) {
        MakeInert(item);
      } else {
        // Handlers do not pile up over repeated fills, since ClearGrid removed the old items and
        // this one is new.
        UIEventListener::Get(item)->onClick += eng::Bind(this, &PVEMainController::OnSelectMainCopy);
      }
    }
  } else {
    // Sorting must come before the indexes are given out. Start rest times 0, 300, 0 become 0, 0,
    // 300, and the two open chapters keep their order. The player's own list is not reordered.
    std::stable_sort(activityCopyList.begin(), activityCopyList.end(),
                     [](const auto& a, const auto& b) { return CompareTo(*a, *b) < 0; });
    for (size_t i = 0; i < activityCopyList.size(); ++i) {
      MainCopy& chapter = *activityCopyList[i];
      chapter.listIndex = static_cast<int32_t>(i);
      if (!chapter.copyRow) continue;
      const auto item = NewItem(grid, chapter.listIndex, chapter);
      if (!item) continue;
      // A start rest time of 0 means the chapter is open, and it is tested first. When neither
      // time is 0 the widget's own status text stays.
      if (chapter.startRestTime == 0)
        UiEdits::SetText(item, ItemStatusChild, std::string(kOpenText));
      else if (chapter.closeRestTime == 0)
        UiEdits::SetText(item, ItemStatusChild, std::string(kNotOpenText));
      if (chapter.startRestTime == 0 && activityButton) {
        // One stage with runs left is enough: a limit of 3 with 3 used counts as none, with 2 used
        // as one. The loop never switches the marker off again, so one such chapter lights it for
        // the whole list.
        const bool runsLeft = std::any_of(chapter.subCopyList.begin(), chapter.subCopyList.end(), [](const auto& s) {
          return s->copyDetailRow && s->copyDetailRow->get_CopyLimit() - s->count > 0;
        });
        if (runsLeft) UiEdits::SetShown(activityButton, MarkerChild, true);
      }
      UiEdits::SetShown(item, ItemLevelChild, false);
      if (chapter.startRestTime == 0) {
        UiEdits::SetText(item, ItemCountdownCaptionChild, std::string(kClosesInText));
        UiEdits::SetText(item, ItemCountdownChild, ConvertSecond(chapter.closeRestTime));
        UIEventListener::Get(item)->onClick += eng::Bind(this, &PVEMainController::OnSelectMainCopy);
      }
      if (chapter.closeRestTime == 0) {
        UiEdits::SetText(item, ItemCountdownCaptionChild, std::string(kOpensInText));
        UiEdits::SetText(item, ItemCountdownChild, ConvertSecond(chapter.startRestTime));
        MakeInert(item);
      }
      UiEdits::SetShown(item, ItemDescriptionChild, true);
      // A Drop of -1 leaves the widget's own description text in place.
      if (chapter.copyRow->get_Drop() != -1)
        UiEdits::SetText(item, ItemDescriptionChild, Words(chapter.copyRow->get_Drop()));
    }
  }
  // ClearGrid laid the grid out while it was empty, so the new items need a layout of their own.
  UiEdits::Reposition(grid);
}

// Compares instead of subtracting, which could overflow for times far apart. The closing time
// plays no part.
int32_t PVEMainController::CompareTo(const MainCopy& a, const MainCopy& b) {
  return a.startRestTime < b.startRestTime ? -1 : (a.startRestTime > b.startRestTime ? 1 : 0);
}

// Switches tabs without refilling, as Fill has already filled both grids. The stored copyType also
// decides which list a tap is looked up in and what the back button does.
void PVEMainController::EnalbleCopy(CopyType type) {
  if (scrollBar) scrollBar->SetValue(0.0f);
  if (type == CopyType::Activity || type == CopyType::Normal) {
    const bool activity = type == CopyType::Activity;
    if (titleSprite) {
      titleSprite->SetSpriteName(std::string(activity ? kActivityTitleSprite : kNormalTitleSprite));
      // Must follow the name change, because it sizes the widget to the sprite now set.
      titleSprite->MakePixelPerfect();
    }
    if (activityButton) activityButton->SetActive(!activity);
    if (activityGrid) activityGrid->SetActive(activity);
    if (normalGrid) normalGrid->SetActive(!activity);
  }
  copyType = type;
}

void PVEMainController::OnBtnActivity() { EnalbleCopy(CopyType::Activity); }
void PVEMainController::OnBtnNormal() { EnalbleCopy(CopyType::Normal); }

// Both lists number their chapters from 0, so the item's number is searched only in the list of
// the current tab. A name that is no number, or one without a chapter, is logged and opens
// nothing, though the tutorial step has already been reported by then.
void PVEMainController::OnSelectMainCopy(eng::Ref<eng::GameObject> item) {
  StageGuideSteps::NextStep();
  const auto& list = copyType != CopyType::Normal ? activityCopyList : normalCopyList;
  const auto index = ObjectNames::IdOf(item);
  const auto chapter =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return index && c->listIndex == *index; });
  const std::string name = item ? item->name() : std::string();
  if (chapter == list.end()) {
    eng::Debug::LogError("PVEMainController: no chapter for the item " + name);
    return;
  }
  // Stored before the message, because the stage list reads its chapter from here.
  Obj_MyselfPlayer::GetMe()->curMainCopy = *chapter;
  Send(kLoadPveBossList);
}

// From the activity tab the first press only returns to the normal tab; a second one leaves the
// window.
void PVEMainController::OnTopLeftBtn() {
  if (copyType != CopyType::Normal) {
    EnalbleCopy(CopyType::Normal);
    return;
  }
  Send(kReturnToMainUI);
}

// Shows the largest unit and drops the rest: 90000 gives "1 d", 86399 gives "23 h", 3599 gives "59
// min". At 119 there is just one whole minute, so the short text is shown, as it is for 0 and
// below.
std::string PVEMainController::ConvertSecond(int32_t seconds) {
  if (seconds <= 0) return std::string(kShortTimeText);
  if (const int32_t days = seconds / 86400; days > 0) return std::to_string(days) + std::string(kDayUnit);
  if (const int32_t hours = seconds / 3600; hours > 0) return std::to_string(hours) + std::string(kHourUnit);
  if (const int32_t minutes = seconds / 60; minutes > 1) return std::to_string(minutes) + std::string(kMinuteUnit);
  return std::string(kShortTimeText);
}

void PVEMainController::SetPanelListEnable(bool on) {
  if (dragPanel) dragPanel->SetEnabled(on);
}

// After a stage fight: the stage list of the chapter just fought, or of the chapter its last
// stage opened; the copy-2 chapter's opening goes back to the main window instead.
void PVEMainController::ReturnToSubCopy() {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (!me->returnToSubCopy) return;
  // Cleared before any way out, so the jump is tried once even if the stage turns out to be
  // missing.
  me->returnToSubCopy = false;
  const auto* current = me->curSubCopy ? me->curSubCopy->copyDetailRow : nullptr;
  if (!current) {
    eng::Debug::LogError("PVEMainController: back from a fight without its stage");
    return;
  }
  // Copyfather lies in its range (0 or more); the stage with the last id has no next one.
  int32_t index = current->get_Copyfather() - 1;
  // The next stage is the one with the following id. If there is none, nextRow stays null and the
  // chapter just fought is opened.
  const std::optional<int32_t> next = base::Ranges::kWhole.Add(me->curSubCopy->id, 1);
  bool isNew =
      std::none_of(me->normalCopys.begin(), me->normalCopys.end(), [&](const auto& s) { return s->id == next; });
  const auto* nextRow = next ? TableManager::GetCopydetailByID(*next) : nullptr;
  // Item names count from 0, so chapter 3 is looked for as item "2".
  if (!nextRow) return SelectItemNamed(index);
  // A further stage of the same chapter opens no new chapter, even if the player did not have it
  // before.
  if (nextRow->get_Copyfather() == current->get_Copyfather()) isNew = false;
  if (!isNew) return SelectItemNamed(index);
  const auto* nextChapter = TableManager::GetCopyByID(nextRow->get_Copyfather());
  // SelectItemNamed calls the tap handler directly and would open even an item that takes no tap,
  // so the level has to be checked here.
  if (nextChapter && me->level < nextChapter->get_PlayerLevel()) return SelectItemNamed(index);
  for (const auto& chapter : me->normalMainCopyList) {
    if (chapter->copyId != nextRow->get_Copyfather()) continue;
    // PVESubController sets this flag when the stage is chosen, from the chapter's state before
    // the fight.
    if (me->curCopyWasCleared) {
      eng::Debug::LogError("PVEMainController: the chapter was cleared before this fight");
      return SelectItemNamed(index);
    }
    if (chapter->copyId == kSecondChapterId) {
      if (GuideManager::get_Instance()->guideStep == GuideManager::GUIDE_GIFT)
        GuideManager::get_Instance()->guideShowing = false;
      Send(kReturnToMainUI);
      return;
    }
    // Moves on by one item: after the last stage of chapter 3, index goes from 2 to 3, which is
    // chapter 4.
    ++index;
    break;
  }
  SelectItemNamed(index);
}

// If the chapter has no item in the grid, nothing is selected and the chapter list stays on show.
void PVEMainController::SelectItemNamed(int32_t index) {
  if (!normalGrid) return;
  if (const auto item = normalGrid->transform()->Find(std::to_string(index))) OnSelectMainCopy(item->gameObject());
}

// Looks the root up again if it is still unset; without one the message is dropped silently.
void PVEMainController::Send(std::string_view message) {
  if (!uiRoot) uiRoot = MainUILogic::FindRoot("PVEMainController");
  if (uiRoot) uiRoot->SendMessage(message);
}
