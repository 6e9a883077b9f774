/*
 * Drives the hero handbook and its detail window in a logged-in CardsWorld, with presses, drags
 * and taps in place of direct calls where it can. The cases fill the player's heroInfoList before
 * the handbook opens, then read the result back from slot names, sprite names, label texts and the
 * index of the current window. The detail window is reached by a tap in the handbook or opened
 * from a list of ids set on the player. The player object is shared by both windows, so what is
 * written there must be in place before a window is opened.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardsWorld.h"
#include "core/roots/LanguageManger.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "screens/cards/HeroInfoController.h"
#include "screens/cards/HeroInfoDetailController.h"
#include "screens/cards/HeroInfoItem.h"
#include "tables/TableManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::HeroInfo;
using D = HeroInfoDetailController;
using QvGame::Table::TableManager;

// Templates with Card and Appearance rows, used in turn for the entries.
const std::vector<int32_t> kTemplates = {1001, 1002, 1003, 1004, 1008, 1009, 1012,
                                         1016, 1190, 1388, 1389, 1390, 1391, 2001};

class HeroInfoControllerTest : public ::testing::Test {
 protected:
  // A failed ASSERT inside LogIn returns only from LogIn. The wrapper ends SetUp as well, and
  // GoogleTest then skips the test body, so no case runs without a player.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(world.LogIn()); }

  // The handbook with `count` entries (template ids in turn, the given states in turn).
  eng::Ref<HeroInfoController> OpenWith(size_t count, const std::vector<int32_t>& states = {0}) {
    // A reference, so the player's own list is rewritten in place.
    auto& list = Obj_MyselfPlayer::GetMe()->heroInfoList;
    list.clear();
    for (size_t i = 0; i < count; ++i) {
      auto entry = std::make_shared<HeroInfo>();
      // Both indexes wrap around. With count 20, entry 14 gets template 1001 again. `states` must
      // not be empty, because its size is the divisor on the next line.
      entry->templateId = kTemplates[i % kTemplates.size()];
      entry->state = states[i % states.size()];
      list.push_back(entry);
    }
    return world.Open<HeroInfoController>(MainUILogic::kOnHeroInfoWindow, Index::HeroInfo);
  }
  std::vector<eng::Ref<eng::GameObject>> Slots(const eng::Ref<HeroInfoController>& book) const {
    const auto item = book->pageWidget->GetComponent<HeroInfoItem>();
    return {item->slots.begin(), item->slots.end()};
  }
  // Slot names of the page; "" for a cleared slot.
  std::vector<std::string> Names(const eng::Ref<HeroInfoController>& book) const {
    // A filled slot is named by its entry's template id, so the names alone tell which page is
    // drawn.
    std::vector<std::string> names;
    for (const auto& slot : Slots(book)) names.push_back(slot->name());
    return names;
  }
  // The names entries first..last (1-based) give, then cleared slots up to 15.
  static std::vector<std::string> Expected(size_t first, size_t last) {
    // Uses the same wrap as OpenWith, shifted by one because entries count from 1. Expected(16,
    // 20) starts at index 15 % 14 = 1 and gives 1002, 1003, 1004, 1008, 1009, then ten empty
    // names.
    std::vector<std::string> names;
    for (size_t i = first; i <= last; ++i) names.push_back(std::to_string(kTemplates[(i - 1) % kTemplates.size()]));
    while (names.size() < 15) names.emplace_back();
    return names;
  }
  // A real drag on the page: press, the moves, release.
  void Swipe(const eng::Ref<HeroInfoController>& book, std::vector<float> moves) {
    // The drag starts on slot 0 even when that slot is cleared, so an empty page must still take
    // the press. A failure here ends only this helper and the calling test goes on.
    ASSERT_TRUE(world.Press(Slots(book)[0], {400, 300}));
    for (const float dx : moves) world.Drag({dx, 0});
    world.Release({400, 300});
  }
  static constexpr float kLeft = -40.0f;  // next page
  static constexpr float kRight = 40.0f;  // previous page

  CardsWorld world;
};

// Three list sizes: 45 entries make three full pages of 15, 30 fill two exactly, and 0 has no page
// to turn to.
TEST_F(HeroInfoControllerTest, PagesTurnByTheLastDragAndStopAtTheEnds) {
  {
    const auto book = OpenWith(45);
    EXPECT_EQ(book->pageCountLabel->text(), "3");
    EXPECT_EQ(Names(book), Expected(1, 15));
    Swipe(book, {kLeft});
    Swipe(book, {kLeft});
    EXPECT_EQ(Names(book), Expected(31, 45));
    EXPECT_EQ(book->pageLabel->text(), "3");
    Swipe(book, {kLeft});  // past the end: nothing
    EXPECT_EQ(Names(book), Expected(31, 45));
    // One swipe back from page 3 must land on page 2. Had the refused swipe moved a page counter
    // on to 4, this one would still show entries 31 to 45.
    Swipe(book, {kRight});
    EXPECT_EQ(Names(book), Expected(16, 30));
    // Moved left, then back right: the last direction decides.
    Swipe(book, {kLeft, kRight});
    // The two drags add up to zero, yet the page turns from 2 to 1, so the total distance cannot
    // be what decides.
    EXPECT_EQ(Names(book), Expected(1, 15));
    EXPECT_EQ(book->pageLabel->text(), "1");
  }
  // Leaves the window before the list is changed, so that the next OpenWith is a new showing.
  world.MainRoot()->ReturnToMainUI();
  {
    const auto book = OpenWith(30);
    Swipe(book, {kLeft});
    Swipe(book, {kRight});
    EXPECT_EQ(Names(book), Expected(1, 15));
  }
  world.MainRoot()->ReturnToMainUI();
  {
    const auto book = OpenWith(0);
    // With no entries the page count is 0 while the page label stays at 1, and neither direction
    // moves it.
    EXPECT_EQ(book->pageCountLabel->text(), "0");
    EXPECT_EQ(book->pageLabel->text(), "1");
    Swipe(book, {kLeft});
    Swipe(book, {kRight});
    EXPECT_EQ(book->pageLabel->text(), "1");
  }
}

TEST_F(HeroInfoControllerTest, ASecondPageOfTwentyHasTenEmptySlotsThatIgnoreTaps) {
  const auto book = OpenWith(20);
  Swipe(book, {kLeft});
  EXPECT_EQ(Names(book), Expected(16, 20));
  const auto slots = Slots(book);
  // Entries 16 to 20 take slots 0 to 4, so slot 7 is a cleared one. The tap must land on it and
  // still leave the handbook open.
  ASSERT_TRUE(world.Tap(slots[7]));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::HeroInfo);
  // On the first page slot 7 showed template 1016. The empty sprite name proves that turning the
  // page wiped the old head and not just the slot's name.
  EXPECT_EQ(
      slots[7]->transform()->Find(HeroInfoController::HeadChild)->gameObject()->GetComponent<UISprite>()->spriteName(),
      "");
}

TEST_F(HeroInfoControllerTest, StatesDecideHeadTapAndMarker) {
  // Four entries and four states, so entry i has state i and cases[i] belongs to slots[i].
  const auto book = OpenWith(4, {0, 1, 2, 3});
  const auto slots = Slots(book);
  const struct {
    int32_t state;
    bool head;
    bool marker;
    bool opens;
  } cases[] = {{0, true, false, true}, {1, true, true, true}, {2, true, false, true}, {3, false, false, false}};
  // All looks are checked before the first tap, since a tap can leave the handbook.
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = cases[i];
    const auto head =
        slots[i]->transform()->Find(HeroInfoController::HeadChild)->gameObject()->GetComponent<UISprite>();
    EXPECT_EQ(!head->spriteName().empty(), c.head) << c.state;
    EXPECT_EQ(slots[i]->transform()->Find(HeroInfoController::MarkerChild)->gameObject()->activeSelf(), c.marker)
        << c.state;
  }
  for (size_t i = 0; i < 4; ++i) {
    // The tap of the round before may have opened the detail window, so every round shows the
    // handbook again and fetches its slots anew.
    world.MainRoot()->OnHeroInfoWindow();
    world.Step();
    ASSERT_TRUE(
        world.Tap(Slots(world.MainRoot()->getController(Index::HeroInfo)->GetComponent<HeroInfoController>())[i]));
    // Compares two booleans, so state 3 is checked as well: its tap must not open the detail
    // window.
    EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex() == Index::HeroInfoDetail, cases[i].opens) << cases[i].state;
  }
}

TEST_F(HeroInfoControllerTest, AnEntryWithoutItsRowsShowsNoHeadAndCannotBeTapped) {
  world.ExpectLog(eng::LogType::Error, "has no Card or Appearance row");
  // The list is built by hand because OpenWith uses only templates that have their rows.
  auto& list = Obj_MyselfPlayer::GetMe()->heroInfoList;
  list.clear();
  auto entry = std::make_shared<HeroInfo>();
  entry->templateId = 9999;
  list.push_back(entry);
  const auto book = world.Open<HeroInfoController>(MainUILogic::kOnHeroInfoWindow, Index::HeroInfo);
  const auto slot = Slots(book)[0];
  // The slot is still named after the entry, so a name alone does not mean that the slot can be
  // opened.
  EXPECT_EQ(slot->name(), "9999");
  EXPECT_EQ(
      slot->transform()->Find(HeroInfoController::HeadChild)->gameObject()->GetComponent<UISprite>()->spriteName(), "");
  ASSERT_TRUE(world.Tap(slot));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::HeroInfo);
  // The detail page of such a template fills nothing either.
  const auto detail = world.Open<D>(MainUILogic::kOnHeroInfoDetailWindow, Index::HeroInfoDetail);
  // Called directly, because a tap in the handbook cannot lead here for this template.
  detail->FreshCardInfo(9999);
  EXPECT_EQ(detail->nameLabel->text(), "");
}

TEST_F(HeroInfoControllerTest, ATapOpensTheTemplatesDetailOverHiddenBars) {
  const auto book = OpenWith(14);
  ASSERT_TRUE(world.Tap(Slots(book)[4]));  // template 1008
  world.Step();
  ASSERT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::HeroInfoDetail);
  const auto detail = world.MainRoot()->getController(Index::HeroInfoDetail)->GetComponent<D>();
  // The expected texts are worked out from the same tables the game uses, so a change of a card's
  // figures does not break the test.
  const auto* card = TableManager::GetCardByID(1008);
  const auto& words = LanguageManger::GetMe();
  EXPECT_EQ(detail->nameLabel->text(),
            words.GetWords(TableManager::GetAppearanceByID(card->get_Appearance())->get_Name()));
  // Health and attack are each the base value plus one growth step.
  EXPECT_EQ(detail->hpLabel->text(), std::to_string(card->get_HpBase() + card->get_HpGrow()));
  EXPECT_EQ(detail->attackLabel->text(), std::to_string(card->get_AttackBase() + card->get_AttackGrow()));
  const auto* comm = TableManager::GetSkillByID(card->get_SkillComm());
  // The row is dereferenced next, so a missing skill must stop the test here. The name is found
  // through the skill's effect, which leads to a display row and from there to the words.
  ASSERT_TRUE(comm);
  EXPECT_EQ(detail->skillNameLabels[0]->text(),
            words.GetWords(TableManager::GetSkillDisplayByID(comm->get_Effect())->get_Name()));
  // The two panels exclude each other: the handbook panel shows here, the battle panel when
  // heroDetailSource is 1.
  EXPECT_FALSE(detail->battlePanel->activeSelf());
  EXPECT_TRUE(detail->handbookPanel->activeSelf());
  const auto bar = WorldScreensWorld::Bar();
  EXPECT_FALSE(bar->topBar->activeSelf());
  EXPECT_FALSE(bar->bottomBarParts[0]->activeSelf());
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(detail->handbookPanel, D::BackButtonChild)));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::HeroInfo);
  EXPECT_TRUE(bar->topBar->activeSelf());
  // Going back must also clear the position kept on the player, with -1 for none.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->heroDetailIndex, -1);
}

TEST_F(HeroInfoControllerTest, BattleResultModeSetsButtonsAndCounter) {
  const auto enabled = [](const eng::Ref<D>& d, std::string_view button) {
    return CardsWorld::ChildOf(d->battlePanel, button)->GetComponent<UIImageButton>()->isEnabled();
  };
  const auto counter = [](const eng::Ref<D>& d) {
    return WorldScreensWorld::Text(CardsWorld::ChildOf(d->counterPanel, D::PositionLabelChild)) + " of " +
           WorldScreensWorld::Text(CardsWorld::ChildOf(d->counterPanel, D::CountLabelChild));
  };
  // The source and the id list are set on the player before the window opens, and the return to
  // the main screen makes each call a new showing.
  const auto open = [&](std::vector<int32_t> ids) {
    world.MainRoot()->ReturnToMainUI();
    auto* me = Obj_MyselfPlayer::GetMe();
    me->heroDetailSource = 1;
    me->heroDetailIdList = std::move(ids);
    return world.Open<D>(MainUILogic::kOnHeroInfoDetailWindow, Index::HeroInfoDetail);
  };
  auto detail = open({1008});
  EXPECT_TRUE(detail->battlePanel->activeSelf());
  EXPECT_FALSE(detail->handbookPanel->activeSelf());
  // A single id is first and last at once, so both buttons are off.
  EXPECT_FALSE(enabled(detail, D::PrevButtonChild));
  EXPECT_FALSE(enabled(detail, D::NextButtonChild));
  EXPECT_EQ(counter(detail), "1 of 1");

  detail = open({1001, 1002, 1003});
  EXPECT_FALSE(enabled(detail, D::PrevButtonChild));
  EXPECT_TRUE(enabled(detail, D::NextButtonChild));
  // Two taps go from position 1 to 3, where the next button must switch off.
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(detail->battlePanel, D::NextButtonChild)));
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(detail->battlePanel, D::NextButtonChild)));
  EXPECT_EQ(counter(detail), "3 of 3");
  EXPECT_TRUE(enabled(detail, D::PrevButtonChild));
  EXPECT_FALSE(enabled(detail, D::NextButtonChild));
  const auto& words = LanguageManger::GetMe();
  // The template id serves as the Appearance id here, so this relies on card 1003 using the row of
  // the same number.
  EXPECT_EQ(detail->nameLabel->text(), words.GetWords(TableManager::GetAppearanceByID(1003)->get_Name()));

  // Kept before the reopening, to show that an empty id list leaves the earlier name standing.
  const std::string shown = detail->nameLabel->text();
  detail = open({});
  EXPECT_EQ(counter(detail), "0 of 0");
  EXPECT_FALSE(enabled(detail, D::PrevButtonChild));
  EXPECT_FALSE(enabled(detail, D::NextButtonChild));
  EXPECT_EQ(detail->nameLabel->text(), shown);  // nothing filled
}

}  // namespace
