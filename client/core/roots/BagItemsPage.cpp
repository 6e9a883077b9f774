/*
 * Cuts a list into pages and has the screen's delegates draw the current one. StartBagItemPages
 * must run first: until it sets started, CalculteShowItem returns at once. That method asks the
 * source for a new list on each run, derives the page count, hands over the rows of the page and
 * then signals completion. FreshShow and a swipe that turns the page call pageChanging before it,
 * while the old rows are still in place.
 */
#include "core/roots/BagItemsPage.h"

#include <algorithm>
#include <string>

#include "core/roots/UiEdits.h"
#include "ngui/UIGrid.h"
#include "player/Obj_MyselfPlayer.h"

namespace {

using Player = Games::CharacterLogic::Obj_MyselfPlayer;
using Mode = UIDraggablePanel::DragonMode;

// The rows of one page: positions (page - 1) x perPage up to page x perPage - 1 that exist.
template <class T>
std::vector<T> PageOf(const std::vector<T>& list, int64_t page, int64_t perPage) {
  std::vector<T> rows;
  // With 20 per page, page 3 starts at 40, so a list of 45 gives rows 40 to 44. A page past the
  // end gives no rows.
  const int64_t first = (page - 1) * perPage;
  for (int64_t at = std::max<int64_t>(first, 0); at < first + perPage && at < static_cast<int64_t>(list.size()); ++at)
    rows.push_back(list[static_cast<size_t>(at)]);
  return rows;
}

template <class T, class D>
void ShowRows(const std::vector<T>& rows, const D& show) {
  for (const auto& row : rows) show(row);
}

using UiEdits::SetShown;

}  // namespace

void BagItemsPage::Start() {
  if (!dragPanelObject) return;
  if (auto panel = dragPanelObject->GetComponent<UIDraggablePanel>())
    panel->onDragFinished += eng::Bind(this, &BagItemsPage::OnDragonItemFinished);
}

void BagItemsPage::StartBagItemPages() {
  Player* me = Player::GetMe();
  // keepBagPage works once: it keeps the page for this opening and is cleared below, so the next
  // opening starts at page 1 unless it is set again.
  if (!me->keepBagPage) currentPage = 1;
  me->keepBagPage = false;
  started = true;
  CalculteShowItem();
}

void BagItemsPage::Reset() {
  currentPage = 1;
  FreshShow();
}

void BagItemsPage::FreshShow() {
  // None marks a redraw without a page turn.
  pageChanging(Mode::None);
  CalculteShowItem();
  // CalculteShowItem updates the arrows too, but not before started is set; this call covers that
  // case.
  FreshShowJianTouAndLabel();
}

void BagItemsPage::OnDragonItemFinished(Mode mode) {
  if (mode == Mode::None) return;
  // A swipe past either end returns before pageChanging and redraws nothing: Next on page 3 of 3
  // stays at 3. The limit is the page count of the last calculation.
  if (mode == Mode::Next && currentPage >= pageCount) {
    currentPage = pageCount;
    return;
  }
  if (mode == Mode::Previous && currentPage <= 1) {
    currentPage = 1;
    return;
  }
  if (mode == Mode::Next)
    ++currentPage;
  else if (mode == Mode::Previous)
    --currentPage;
  else
    return;
  // currentPage already names the new page when the delegate runs.
  pageChanging(mode);
  CalculteShowItem();
  FreshShowJianTouAndLabel();
}

void BagItemsPage::CalculteShowItem() {
  if (!started) return;
  size_t count = 0;
  // Only the first source that is set gets asked. With none set the count stays 0.
  if (calculateShowItemsFunction) {
    cardList = calculateShowItemsFunction();
    count = cardList->size();
  } else if (calculateShowFriendsItemsFunction) {
    friendList = calculateShowFriendsItemsFunction();
    count = friendList->size();
  } else if (calculateShowAssistFriendItemsFunction) {
    assistFriendList = calculateShowAssistFriendItemsFunction();
    count = assistFriendList->size();
  }
  // A page size below 1 from a prefab would divide by zero; it counts as 1.
  const int64_t perPage = std::max<int32_t>(itemsPerPage, 1);
  const auto rows = static_cast<int64_t>(count);
  // Rounds up: 40 rows at 20 per page give 59 / 20 = 2 pages, 41 rows give 60 / 20 = 3. An empty
  // list still has one page, so the label reads 1/1.
  pageCount = rows <= perPage ? 1 : static_cast<int32_t>((rows + perPage - 1) / perPage);

  // The page comes from the first stored list; its rows go to the show delegate of that kind
  // when that kind's source is the one in use.
  if (cardList) {
    auto page = PageOf(*cardList, currentPage, perPage);
    if (itemsRoot && calculateShowItemsFunction) ShowRows(page, showCardItem);
  } else if (friendList) {
    auto page = PageOf(*friendList, currentPage, perPage);
    if (itemsRoot && !calculateShowItemsFunction && calculateShowFriendsItemsFunction)
      ShowRows(page, showFriendsCardItem);
  } else if (assistFriendList) {
    auto page = PageOf(*assistFriendList, currentPage, perPage);
    if (itemsRoot && !calculateShowItemsFunction && !calculateShowFriendsItemsFunction &&
        calculateShowAssistFriendItemsFunction)
      ShowRows(page, showAssistFriendItem);
  }
  // Runs for an empty page as well, so the screen can finish its layout when no row was drawn.
  if (itemsRoot) showCardItemComplete();

  FreshShowJianTouAndLabel();
  // keepPanelPosition also works once. It starts out true, so the first drawing does not scroll
  // the panel; later ones scroll it back unless the flag is set again beforehand.
  if (!keepPanelPosition) resetPanel();
  keepPanelPosition = false;
}

std::optional<size_t> BagItemsPage::StoredCount() const {
  if (cardList) return cardList->size();
  if (friendList) return friendList->size();
  if (assistFriendList) return assistFriendList->size();
  return std::nullopt;
}

void BagItemsPage::FreshShowJianTouAndLabel() {
  // All four arrows are needed; if one is missing, the labels are not updated either.
  if (!prevArrow || !prevArrowOff || !nextArrow || !nextArrowOff) return;
  if (pageCount < 2) {
    for (auto* arrow : {&prevArrow, &prevArrowOff, &nextArrow, &nextArrowOff}) SetShown(*arrow, false);
  } else {
    const bool last = currentPage >= pageCount;
    // With at least two pages, page 1 of 3 shows prevArrowOff and nextArrow, page 2 shows
    // prevArrow and nextArrow, and page 3 shows prevArrow and nextArrowOff.
    const bool first = !last && currentPage <= 1;
    SetShown(prevArrow, !first);
    SetShown(prevArrowOff, first);
    SetShown(nextArrow, !last);
    SetShown(nextArrowOff, last);
  }
  if (pageLabel) pageLabel->SetText(std::to_string(currentPage) + kPageSeparator + std::to_string(pageCount));
  if (countLabel) {
    // Counts the whole stored list, not the page: 35 rows with a bagMax of 50 read 35/50. Before
    // any list is stored the label keeps its text.
    if (auto stored = StoredCount())
      countLabel->SetText(std::to_string(*stored) + kPageSeparator + std::to_string(Player::GetMe()->bagMax));
  }
}

void BagItemsPage::resetPanel() {
  if (!dragPanelObject) return;
  if (auto panel = dragPanelObject->GetComponent<UIDraggablePanel>()) {
    if (panel->verticalScrollBar) panel->verticalScrollBar->SetValue(0.0f);
    panel->UpdateScrollbars(true);
    panel->ResetPosition();
  }
  for (auto& grid : dragPanelObject->GetComponentsInChildren<UIGrid>(false)) {
    // Reposition lays the grid out at once; the flag asks it for another layout on its next
    // update.
    grid->repositionNow = true;
    grid->Reposition();
  }
  // Sent last, so the receiver finds the panel scrolled back and its grids laid out.
  dragPanelObject->SendMessage(kResetPanelMessage);
}
