/*
 * Drives the card detail pop-up through the hero list as a player would: a tap on a row opens it,
 * and taps on its buttons protect the card or close it. The tests then read the widgets, the
 * list's page and the stored preferences. The fixture logs in to a world with a changed Card table
 * and opens the hero window, whose controller all the lookups go through.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CardsWorld.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/GameManager.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/PlayerPrefsX.h"
#include "screens/cards/CardInfoController.h"
#include "screens/cards/HeroesController.h"
#include "tables/TableManager.h"

namespace {

using C = CardInfoController;
using Index = MainUILogic::ChildIndex;

// The sample Card table with template 1008 (3 stars) shown out of 5.
std::string CardTableWithHighStars() {
  // Without the variable the path starts at the working directory. A file that can't be opened
  // gives an empty table, as the loop then reads no line.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/tables/Card.txt");
  std::string out, line;
  while (std::getline(in, line)) {
    // The tab belongs to the prefix, so an id such as 10081 does not match.
    if (line.rfind("1008\t", 0) == 0) {
      std::vector<std::string> cells;
      std::stringstream row(line);
      for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
      // The cell index counts from 0. A row with fewer than 38 cells makes at() throw instead of
      // writing past the end.
      cells.at(37) = "5";  // HighStarDisplay
      line.clear();
      for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    }
    out += line + "\n";
  }
  return out;
}

class CardInfoControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The changed table is in place before the reset and the log-in, so that the cards are shown
    // with 5 stars at most and not with the sample's own value.
    world.WriteTable("Card", CardTableWithHighStars());
    QvGame::Table::TableManager::ResetAll();
    // The preference store on its file in the data folder, as in a real run.
    eng::PlayerPrefs::ResetForTests(false);
    // A fatal failure inside LogIn would only leave LogIn; the wrapper makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    list = world.Open<HeroesController>(MainUILogic::konHeroWindow, Index::Hero);
    ASSERT_TRUE(list);
  }
  eng::Ref<eng::GameObject> Row(int64_t id) const {
    for (const auto& item : list->itemObjects)
      if (item && item->name() == std::to_string(id)) return item;
    // Also reached for a card on another page, since itemObjects holds just the rows of the page
    // shown.
    return {};
  }
  // Taps the card's row and answers the pop-up it opened.
  eng::Ref<C> OpenFromRow(int64_t id) {
    // An ASSERT can't be used in a function that returns a value, so a failed tap is recorded and
    // the search still runs. The result is null when no pop-up is open.
    EXPECT_TRUE(world.Tap(Row(id)));
    world.Step();
    return eng::Object::FindObjectOfType<C>();
  }
  void Close(const eng::Ref<C>& popup) {
    ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(popup->gameObject(), C::CloseButtonChild)));
    world.Step();
  }
  std::vector<std::string> Stored() { return eng::PlayerPrefsX::GetStringArray(GameManager::ProtectedCardsKey); }

  CardsWorld world;
  eng::Ref<HeroesController> list;
};

TEST_F(CardInfoControllerTest, ShowsTheCardWithItsStarRowAndNoTrainedParts) {
  const auto popup = OpenFromRow(world.card1008);
  ASSERT_TRUE(popup);
  EXPECT_EQ(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->curCardGuid, world.card1008);
  // Filled 1 to 3, empty 4 and 5, hidden 6 and 7.
  const std::vector<std::string> expected = {"star_full",  "star_full", "star_full", "star_empty",
                                             "star_empty", "-",         "-"};
  for (int i = 1; i <= 7; ++i) {
    const auto star = CardsWorld::ChildOf(popup->starRow, std::string(C::kStarPrefix) + std::to_string(i));
    // A hidden star is noted as "-" whatever sprite it holds, so stars 6 and 7 pass only when they
    // are inactive.
    const std::string shown = star->activeSelf() ? star->GetComponent<UISprite>()->spriteName() : "-";
    EXPECT_EQ(shown, expected[static_cast<size_t>(i - 1)]) << i;
  }
  EXPECT_EQ(popup->levelLabel->text(), "10/40");
  EXPECT_EQ(popup->hpAddLabel->text(), "");
  EXPECT_EQ(popup->attackAddLabel->text(), "");
  EXPECT_EQ(popup->evolveLabel->text(), std::string(C::kCanEvolve));
  EXPECT_EQ(popup->protectIcon->spriteName(), std::string(C::kUnprotectedSprite));
  // Set while the detail is open; the paging test below expects it cleared after closing.
  EXPECT_TRUE(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->keepBagPage);
}

TEST_F(CardInfoControllerTest, LeavingTheDetailOnPageTwoKeepsTheListOnPageTwo) {
  const auto page = list->GetComponent<BagItemsPage>();
  const auto shown = [&] {
    std::vector<std::string> names;
    // The names are card ids, so equal lists mean the same cards in the same order.
    for (const auto& item : list->itemObjects) names.push_back(item->name());
    return names;
  };
  page->OnDragonItemFinished(UIDraggablePanel::DragonMode::Next);
  world.Step();
  ASSERT_EQ(page->currentPage, 2);
  const std::vector<std::string> secondPage = shown();
  ASSERT_EQ(secondPage.size(), 2u);  // 22 cards, 20 a page
  const auto popup = OpenFromRow(std::stoll(secondPage[0]));
  ASSERT_TRUE(popup);
  Close(popup);
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Hero);
  EXPECT_EQ(page->currentPage, 2);
  EXPECT_EQ(shown(), secondPage);
  EXPECT_FALSE(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->keepBagPage);
  // Shown again from the main screen, the list starts on its first page.
  world.MainRoot()->ReturnToMainUI();
  world.Step();
  ASSERT_TRUE(world.Open<HeroesController>(MainUILogic::konHeroWindow, Index::Hero));
  EXPECT_EQ(page->currentPage, 1);
  EXPECT_EQ(shown().size(), 20u);
}

TEST_F(CardInfoControllerTest, RoundIndicatorsFollowTheFirstRound) {
  const auto popup = OpenFromRow(world.card1008);
  ASSERT_TRUE(popup);
  // Each string has one digit per indicator, in the order of roundIndicators, with 1 for an active
  // one; it therefore also fixes their number at six. The same pop-up is used throughout, so round
  // 2 has to turn off the three that round 1 lit.
  const struct {
    int32_t round;
    std::string shown;
  } cases[] = {{0, "011010"}, {1, "100110"}, {2, "000000"}, {7, "000000"}};
  for (const auto& c : cases) {
    popup->ShowRoundNum(c.round);
    std::string shown;
    for (const auto& indicator : popup->roundIndicators) shown += indicator->activeSelf() ? '1' : '0';
    EXPECT_EQ(shown, c.shown) << c.round;
  }
}

TEST_F(CardInfoControllerTest, OpeningTwiceShowsOnePopupAndClosingAllowsAnother) {
  // Both messages go out with no step between them, so the second has to be ignored before the
  // first pop-up has seen a frame.
  world.MainRoot()->gameObject()->SendMessage(MainUILogic::kLoadCardInfoUI);
  world.MainRoot()->gameObject()->SendMessage(MainUILogic::kLoadCardInfoUI);
  world.Step();
  size_t open = 0;
  // Counted among the camera's children, because FindObjectOfType gives one object and would hide
  // a second.
  const auto camera = eng::Camera::main()->transform();
  for (int i = 0; i < camera->childCount(); ++i)
    if (camera->GetChild(i)->gameObject()->GetComponent<C>()) ++open;
  EXPECT_EQ(open, 1u);
  Close(eng::Object::FindObjectOfType<C>());
  EXPECT_FALSE(eng::Object::FindObjectOfType<C>());
  EXPECT_FALSE(Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->keepBagPage);
  EXPECT_TRUE(OpenFromRow(world.card1012));
}

TEST_F(CardInfoControllerTest, ProtectingMarksTheRowAtOnceAndTheStoreKeepsItAcrossALogin) {
  auto popup = OpenFromRow(world.card1008);
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(popup->gameObject(), C::ProtectButtonChild)));
  // No separate step is run before this check: the icon is expected to change with the tap.
  EXPECT_EQ(popup->protectIcon->spriteName(), std::string(C::kProtectedSprite));
  Close(popup);
  EXPECT_TRUE(CardsWorld::ChildOf(Row(world.card1008), HeroesController::ProtectedChild)->activeSelf());
  EXPECT_EQ(Stored(), std::vector<std::string>{std::to_string(world.card1008)});

  // Unprotecting the only protected card stores the placeholder alone.
  popup = OpenFromRow(world.card1008);
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(popup->gameObject(), C::ProtectButtonChild)));
  Close(popup);
  EXPECT_FALSE(CardsWorld::ChildOf(Row(world.card1008), HeroesController::ProtectedChild)->activeSelf());
  EXPECT_EQ(Stored(), std::vector<std::string>{"0"});

  // Two protected, in bag order; the file read afresh gives them to the next bag.
  for (const int64_t id : {world.card1012, world.fiveStar}) {
    popup = OpenFromRow(id);
    ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(popup->gameObject(), C::ProtectButtonChild)));
    Close(popup);
  }
  // 1012 was tapped first but is stored second, so the array follows the bag and not the order of
  // protecting.
  EXPECT_EQ(Stored(), (std::vector<std::string>{std::to_string(world.fiveStar), std::to_string(world.card1012)}));
  // Without this reset the ids could come from memory, and a store that never reached the file
  // would go unnoticed.
  eng::PlayerPrefs::ResetForTests(false);
  ASSERT_NO_FATAL_FAILURE(world.FetchBag());
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  EXPECT_TRUE(me->GetUserCardByGUID(world.card1012)->isProtected);
  EXPECT_TRUE(me->GetUserCardByGUID(world.fiveStar)->isProtected);
  // Protected and freed again above, so this shows that the freeing was stored too.
  EXPECT_FALSE(me->GetUserCardByGUID(world.card1008)->isProtected);
}

}  // namespace
