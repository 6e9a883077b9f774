/*
 * Exercises a pager that cuts a list into pages of 20 rows and reports them through delegates. The
 * fixture builds a small screen and supplies the list; Begin starts the pages, simulated swipes on
 * the row turn them, and the delegates record guids, completions and page changes for the tests to
 * compare. The first calculation leaves the scroll panel alone, while a later refresh or reset
 * scrolls it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/roots/BagItemsPage.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"

namespace {

using Mode = UIDraggablePanel::DragonMode;
using Player = Games::CharacterLogic::Obj_MyselfPlayer;
using Card = Games::LogicObject::UserCardItem;

// Takes the message the pager sends to the panel's object after scrolling back.
class PanelReceiver : public eng::Script<PanelReceiver> {
 public:
  // The table uses the pager's own constant because the message is matched by name at run time. If
  // nothing on the panel's object takes it, the send is logged as an error.
  static void Messages(eng::MessageTable<PanelReceiver>& t) {
    t.On(BagItemsPage::kResetPanelMessage, &PanelReceiver::OnResetPanel);
  }
  void OnResetPanel() { ++resets; }
  int resets = 0;
};

eng::Ref<eng::GameObject> Child(const eng::Ref<eng::GameObject>& parent, const char* name) {
  auto go = eng::GameObject::Create(name);
  go->transform()->SetParent(parent->transform());
  return go;
}

// A card list screen: the pager, a scroll panel with a grid and one touchable row, four
// arrows and two labels. The card source hands out `cards` cards with guids 1, 2, ...
class BagItemsPageTest : public ::testing::Test {
 protected:
  BagItemsPageTest() {
    // The player is shared between tests. Releasing it here and in the destructor stops a bag
    // limit or a kept page flag from reaching another test.
    Player::ReleaseMe();
    Player::GetMe()->bagMax = 60;
    auto screen = eng::GameObject::Create("CardList");
    panelGo = Child(screen, "Panel");
    // The position is set before the panel component is added, because the panel takes the place
    // where it wakes as the one to return to. The scroll test expects exactly this 50 after a
    // refresh.
    panelGo->transform()->SetLocalPosition({0, 50, 0});
    panel = panelGo->AddComponent<UIDraggablePanel>();
    panel->verticalScrollBar = Child(screen, "ScrollBar")->AddComponent<UIScrollBar>();
    receiver = panelGo->AddComponent<PanelReceiver>();
    auto gridGo = Child(panelGo, "Grid");
    grid = gridGo->AddComponent<UIGrid>();
    row = Child(gridGo, "Row");
    row->AddComponent<eng::BoxCollider>();
    row->AddComponent<UIDragPanelContents>();

    page = screen->AddComponent<BagItemsPage>();
    page->itemsRoot = gridGo;
    page->dragPanelObject = panelGo;
    page->prevArrow = Child(screen, "Prev");
    page->prevArrowOff = Child(screen, "PrevOff");
    page->nextArrow = Child(screen, "Next");
    page->nextArrowOff = Child(screen, "NextOff");
    page->pageLabel = Child(screen, "Page")->AddComponent<UILabel>();
    page->countLabel = Child(screen, "Count")->AddComponent<UILabel>();
    // Each call builds new cards from the current count, so a test can change the count between
    // refreshes and use sourceCalls to tell whether the pager asked again.
    page->calculateShowItemsFunction = [this] {
      ++sourceCalls;
      std::vector<BagItemsPage::CardPtr> list;
      for (int i = 1; i <= cards; ++i) {
        list.push_back(std::make_shared<Card>());
        list.back()->cardGuid = i;
      }
      return list;
    };
    page->showCardItem += [this](BagItemsPage::CardPtr c) { shown.push_back(c->cardGuid); };
    page->showCardItemComplete += [this] { ++completes; };
    page->pageChanging += [this](Mode m) { changes.push_back(m); };
    world.Step();  // Start subscribes the pager to the panel
  }
  ~BagItemsPageTest() override { Player::ReleaseMe(); }

  void Begin(int count) {
    cards = count;
    page->StartBagItemPages();
  }
  // A real horizontal swipe on the row: -150 px for the next page, +150 for the previous.
  void Swipe(Mode m) {
    const float dx = m == Mode::Next ? -150.0f : 150.0f;
    ASSERT_TRUE(world.Press(row, {400, 300}));
    world.Drag({dx / 3, 0});
    world.Release({400 + dx, 300});
  }
  // With several pages, "0110" is the first page, "1010" a middle page with both live arrows and
  // "1001" the last one.
  std::string Arrows() const {
    std::string s;
    for (auto* a : {&page->prevArrow, &page->prevArrowOff, &page->nextArrow, &page->nextArrowOff})
      s += (*a)->activeSelf() ? '1' : '0';
    return s;
  }
  std::vector<int64_t> Range(int64_t from, int64_t to) const {
    std::vector<int64_t> v;
    for (int64_t i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  eng::test::World world;
  eng::Ref<eng::GameObject> panelGo, row;
  eng::Ref<UIDraggablePanel> panel;
  eng::Ref<PanelReceiver> receiver;
  eng::Ref<UIGrid> grid;
  eng::Ref<BagItemsPage> page;
  int cards = 0;
  int sourceCalls = 0;
  int completes = 0;
  std::vector<int64_t> shown;
  std::vector<Mode> changes;
};

TEST_F(BagItemsPageTest, PageCountsAndTheFirstPage) {
  struct Case {
    int entries, pages;
    size_t firstPageRows;
    const char* arrows;  // prev, prev off, next, next off
  };
  // The page count rounds up and is at least one: 20 entries give 1 page, 21 give 2, 45 give 3 and
  // 0 still gives 1. With a single page all four arrows are hidden, the greyed ones included.
  for (Case c : {Case{0, 1, 0, "0000"}, Case{1, 1, 1, "0000"}, Case{20, 1, 20, "0000"}, Case{21, 2, 20, "0110"},
                 Case{45, 3, 20, "0110"}}) {
    SCOPED_TRACE(c.entries);
    shown.clear();
    page->currentPage = 1;
    Begin(c.entries);
    EXPECT_EQ(page->pageCount, c.pages);
    EXPECT_EQ(shown.size(), c.firstPageRows);
    EXPECT_EQ(Arrows(), c.arrows);
    EXPECT_EQ(page->pageLabel->text(), "1/" + std::to_string(c.pages));
    EXPECT_EQ(page->countLabel->text(), std::to_string(c.entries) + "/60");
  }
}

TEST_F(BagItemsPageTest, NothingIsCalculatedBeforeThePagesStart) {
  // The card source was installed by the constructor, so the zero count comes from the pages not
  // having started and not from an absent delegate.
  page->FreshShow();
  page->OnDragonItemFinished(Mode::Next);
  EXPECT_EQ(sourceCalls, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(completes, 0);
}

TEST_F(BagItemsPageTest, SwipesTurnThePagesAndStopAtTheEnds) {
  Begin(45);
  EXPECT_EQ(shown, Range(1, 20));
  EXPECT_EQ(completes, 1);

  shown.clear();
  Swipe(Mode::Next);
  EXPECT_EQ(page->currentPage, 2);
  EXPECT_EQ(shown, Range(21, 40));
  EXPECT_EQ(Arrows(), "1010");
  EXPECT_EQ(page->pageLabel->text(), "2/3");

  shown.clear();
  Swipe(Mode::Next);
  EXPECT_EQ(shown, Range(41, 45));
  EXPECT_EQ(Arrows(), "1001");
  EXPECT_EQ(page->pageLabel->text(), "3/3");
  EXPECT_EQ(changes, (std::vector<Mode>{Mode::Next, Mode::Next}));

  // Past the last page: nothing is redrawn.
  shown.clear();
  // A refused swipe must leave both the source and the change list alone, so the call count is
  // saved and the two earlier changes must stay two.
  const int calls = sourceCalls;
  Swipe(Mode::Next);
  EXPECT_EQ(page->currentPage, 3);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(sourceCalls, calls);
  EXPECT_EQ(changes.size(), 2u);

  Swipe(Mode::Previous);
  Swipe(Mode::Previous);
  EXPECT_EQ(page->currentPage, 1);
  EXPECT_EQ(Arrows(), "0110");
  shown.clear();
  Swipe(Mode::Previous);
  EXPECT_EQ(page->currentPage, 1);
  EXPECT_TRUE(shown.empty());
}

TEST_F(BagItemsPageTest, TheKeptPageIsHonouredOnce) {
  Begin(45);
  // The page number alone is not enough, as a start goes back to page 1 unless the player's flag
  // is set. The start uses up the flag, so the second one shows cards 1 to 20 again.
  page->currentPage = 3;
  Player::GetMe()->keepBagPage = true;
  shown.clear();
  page->StartBagItemPages();
  EXPECT_EQ(shown, Range(41, 45));
  EXPECT_FALSE(Player::GetMe()->keepBagPage);
  shown.clear();
  page->StartBagItemPages();
  EXPECT_EQ(page->currentPage, 1);
  EXPECT_EQ(shown, Range(1, 20));
}

TEST_F(BagItemsPageTest, OnlyTheFirstCalculationKeepsThePanelWhereItIs) {
  // Panel, scroll bar and row are moved away on purpose: the first calculation must leave the
  // panel there, and the refresh after it must undo all three moves.
  panelGo->transform()->SetLocalPosition({0, 400, 0});
  panel->verticalScrollBar->SetValue(0.7f);
  row->transform()->SetLocalPosition({999, 999, 0});
  Begin(45);
  EXPECT_EQ(panelGo->transform()->localPosition(), (eng::Vector3{0, 400, 0}));
  EXPECT_EQ(receiver->resets, 0);
  EXPECT_FALSE(page->keepPanelPosition);

  page->FreshShow();
  EXPECT_EQ(panelGo->transform()->localPosition(), (eng::Vector3{0, 50, 0})) << "back where the panel woke";
  EXPECT_EQ(panel->verticalScrollBar->value(), 0.0f);
  EXPECT_EQ(row->transform()->localPosition(), (eng::Vector3{0, 0, 0})) << "the grid was laid out again";
  EXPECT_EQ(receiver->resets, 1);
  EXPECT_EQ(changes, (std::vector<Mode>{Mode::None}));
}

TEST_F(BagItemsPageTest, ScrollingBackWithoutAReceiverIsReported) {
  // Destruction takes effect at the end of the frame, so a step is needed before the receiver is
  // really gone. Begin then uses up the first calculation, which sends no message, and Reset is
  // the call that does.
  eng::Object::Destroy(receiver);
  world.Step();
  Begin(5);
  world.ExpectLog(eng::LogType::Error, BagItemsPage::kResetPanelMessage);
  page->Reset();
}

TEST_F(BagItemsPageTest, AShrunkListShowsAnEmptyPageUntilReset) {
  Begin(45);
  Swipe(Mode::Next);
  Swipe(Mode::Next);
  cards = 10;
  shown.clear();
  changes.clear();
  page->FreshShow();
  EXPECT_EQ(page->currentPage, 3) << "the page is not clamped";
  EXPECT_TRUE(shown.empty());
  // Ten cards make one page, but the current page stays 3, whose rows would start at card 41.
  // Nothing is shown until Reset returns to page 1.
  EXPECT_EQ(page->pageLabel->text(), "3/1");
  page->Reset();
  EXPECT_EQ(page->currentPage, 1);
  EXPECT_EQ(shown, Range(1, 10));
  EXPECT_EQ(changes, (std::vector<Mode>{Mode::None, Mode::None}));
}

TEST_F(BagItemsPageTest, AMissingArrowSuppressesTheLabelsToo) {
  eng::Object::Destroy(page->nextArrowOff);
  world.Step();
  page->pageLabel->SetText("old");
  Begin(45);
  EXPECT_EQ(page->pageLabel->text(), "old");
  EXPECT_EQ(shown.size(), 20u) << "the rows are still drawn";
}

TEST_F(BagItemsPageTest, WithoutARowContainerOnlyTheLabelsAreDrawn) {
  // The reverse of the case above: the rows and the completion event depend on the container,
  // while the labels do not.
  page->itemsRoot = {};
  Begin(30);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(page->pageLabel->text(), "1/2");
}

TEST_F(BagItemsPageTest, AnAssistListPagesThroughItsOwnDelegate) {
  page->calculateShowItemsFunction = nullptr;
  page->calculateShowAssistFriendItemsFunction = [] {
    std::vector<BagItemsPage::AssistPtr> list;
    for (int i = 0; i < 23; ++i) list.push_back(std::make_shared<AssistFriend>());
    return list;
  };
  int assists = 0;
  page->showAssistFriendItem += [&](BagItemsPage::AssistPtr) { ++assists; };
  // The zero is the card count, which nothing reads once the card source is cleared. The 23
  // assists split into 20 on the first page and 3 on the second.
  Begin(0);
  EXPECT_EQ(assists, 20);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(page->countLabel->text(), "23/60") << "the card bag's capacity whatever the list";
  Swipe(Mode::Next);
  EXPECT_EQ(assists, 23);
}

}  // namespace
