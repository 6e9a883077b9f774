// The lottery screen over the real wire: the main scene logged in to the local game server,
// the screen opened by the shop's openers and driven by taps.
#include <gtest/gtest.h>

#include "LotteryWorld.h"
#include "engine/BoxCollider.h"
#include "ngui/TweenScale.h"
#include "ngui/UIButtonMessage.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using C = LotteryController;

// The pop-up texts are compared whole with OpenBoxText(), so a changed wording in the client has
// to be changed here too.
constexpr const char* kBagFull = "Your card bag is full.";
constexpr const char* kNoFriendPoints = "You do not have enough friendship points.";
constexpr const char* kNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kWaitText =
    "The game is still waiting for the server's answer to your last request. Please try again once it has come.";

// The static helpers find the screen through the main scene's root on every call, so a test calls
// world.Enter() before using them. Values go into Model() before Open(), because the screen takes
// them up when it is shown.
class LotteryScreenTest : public ::testing::Test {
 protected:
  // This is the client's copy of the player, not the server's account. A value written here
  // changes what the screen shows and which taps it lets through, while the server still judges a
  // request by its own numbers.
  static LevelUpWorld::Me& Model() { return LevelUpWorld::Model(); }
  static eng::Ref<eng::GameObject> Part(std::string_view child) {
    return LotteryWorld::ChildOf(LotteryWorld::Lottery(), child);
  }
  static std::string Label(std::string_view child) { return WorldScreensWorld::Text(Part(child)); }
  // The number is read from the badge's child whether or not the badge is visible, so a hidden
  // badge can still be checked for "0".
  static std::string BadgeText(std::string_view badge) {
    return WorldScreensWorld::Text(LotteryWorld::ChildOf(Part(badge), C::BadgeNumberChild));
  }
  // Shows the screen afresh for a kind, as the shop does, so that it reads the model again.
  static void Open(int kind) {
    LotteryWorld::MainRoot()->ReturnToMainUI();
    if (kind == 0)
      LotteryWorld::MainRoot()->OnFriendLotteryWindow();
    else
      LotteryWorld::MainRoot()->OnDiamondLotteryWindow();
    // A failed ASSERT leaves only Open(): the calling test is marked as failed but carries on with
    // its next line.
    ASSERT_EQ(LotteryWorld::Current(), Index::Lottery);
  }
  // Fills the bag up to its capacity in the model, as a reply would.
  static void FillBag() {
    // Repeats the last card until the list is as long as bagMax, and adds nothing to a bag already
    // full. The list must hold at least one card, since back() needs an element; Drawer() gives
    // the player two.
    auto& me = Model();
    while (static_cast<int32_t>(me.cardBagList.size()) < me.bagMax) me.cardBagList.push_back(me.cardBagList.back());
  }

  // GoogleTest builds a new fixture for each test, so each one starts with its own world and
  // player.
  LotteryWorld world;
};

TEST_F(LotteryScreenTest, PricesBadgesAndAffordableDrawsFollowTheBalance) {
  // The columns are the kind (0 friendship points, 1 diamonds), the price of one draw and the
  // price of ten. Writing them here fixes the prices from which the expected numbers below are
  // worked out.
  world.WriteTable("GambleCost", "0\t20\t180\n1\t280\t2500\n");
  world.Enter(world.Drawer(250, 100, 100));
  Model().freeLotteryCD = 0.0;
  // With 250 points, one ten-draw for 180 leaves 70, which pays for 3 singles: 13 draws. The
  // badges each count from the whole balance instead: 250 / 20 = 12 and 250 / 180 = 1. With 5600
  // diamonds, two ten-draws leave 600 for 2 singles, so 22, while the badges read 20 and 2.
  const struct {
    const char* why;
    int kind;
    int32_t fpoint, dollar;
    // The second text depends on the kind: the balance for friendship points (250, 179), the price
    // of ten for diamonds (2500).
    const char *oneCost, *second, *affordable;
    bool oneBadge;
    const char* ones;
    bool tenBadge;
    const char* tens;
  } cases[] = {
      {"friendship points for thirteen", 0, 250, 100, "20", "250", "13", true, "12", true, "1"},
      {"friendship points short of ten", 0, 179, 100, "20", "179", "8", true, "8", false, "0"},
      {"diamonds below one draw", 1, 250, 279, "280", "2500", "0", false, "0", false, "0"},
      {"diamonds for ten and more", 1, 250, 5600, "280", "2500", "22", true, "20", true, "2"},
  };
  for (const auto& c : cases) {
    Model().fpoint = c.fpoint;
    Model().dollar = c.dollar;
    Open(c.kind);
    EXPECT_EQ(Label(C::OneCostChild), c.oneCost) << c.why;
    EXPECT_EQ(Label(C::SecondChild), c.second) << c.why;
    EXPECT_EQ(Label(C::AffordableChild), c.affordable) << c.why;
    EXPECT_EQ(LotteryWorld::Shown(Part(C::OneBadgeChild)), c.oneBadge) << c.why;
    EXPECT_EQ(BadgeText(C::OneBadgeChild), c.ones) << c.why;
    EXPECT_EQ(LotteryWorld::Shown(Part(C::TenBadgeChild)), c.tenBadge) << c.why;
    EXPECT_EQ(BadgeText(C::TenBadgeChild), c.tens) << c.why;
    const auto kind = c.kind == 0 ? C::FriendSprites : C::DiamondSprites;
    EXPECT_EQ(LotteryWorld::Lottery()->kindSprite->spriteName(), kind[0]) << c.why;
    EXPECT_EQ(LotteryWorld::Lottery()->kindIconSprite->spriteName(), kind[1]) << c.why;
    // The friendship-point draw never shows the free, lucky or diamond-only parts, though
    // the free draw is due and the lucky points are full.
    for (auto part :
         {C::FreeButtonChild, C::FreeCountdownChild, C::LuckyButtonChild, C::LuckySliderChild, C::DiamondAreaChild})
      EXPECT_EQ(LotteryWorld::Shown(Part(part)), c.kind == 1) << c.why << ": " << part;
  }
}

TEST_F(LotteryScreenTest, ABrokenPriceRowDrawsNothingAndShowsNoBadge) {
  // Row 0 asks nothing for a single draw and 180 for ten, and row 1 is left out, so the two kinds
  // are broken in different ways.
  world.WriteBuiltInTable("GambleCost", "0\t0\t180\n");
  world.ExpectLog(eng::LogType::Error, "no GambleCost row 1");
  world.Enter(world.Drawer(250, 1000));
  for (int kind : {0, 1}) {
    Open(kind);
    EXPECT_EQ(Label(C::AffordableChild), "0") << kind;
    EXPECT_FALSE(LotteryWorld::Shown(Part(C::OneBadgeChild))) << kind;
    // The ten badge looks at its own price alone: 250 / 180 = 1 keeps it visible for friendship
    // points, although the zero price of a single draw brings the affordable count to 0. Diamonds
    // have no row at all, so nothing shows.
    EXPECT_EQ(LotteryWorld::Shown(Part(C::TenBadgeChild)), kind == 0) << kind;
  }
}

TEST_F(LotteryScreenTest, LuckyPointsAndTheFreeCountdownSetTheDiamondControls) {
  world.Enter(world.Drawer(0, 1000));
  // The lucky draw opens at exactly 100 points, with 99 still short. The free draw opens once the
  // countdown is 0 or below, so a clock that has run past to -3 counts as due.
  const struct {
    int32_t lucky;
    double cd;
    bool luckyOn, freeOn;
    const char* countdown;  // nullptr: hidden
  } cases[] = {
      {99, 3599.9, false, false, "00 h 60 min"},
      {100, 3600.0, true, false, "01 h 01 min"},
      {0, 0.0, false, true, nullptr},
      {100, -3.0, true, true, nullptr},
  };
  for (const auto& c : cases) {
    Model().luckyPoint = c.lucky;
    Model().freeLotteryCD = c.cd;
    Open(1);
    const auto screen = LotteryWorld::Lottery();
    // Read at once: the frame clock lowers the countdown.
    if (c.countdown) {
      // The row with 3600.0 depends on this order: any time taken off it drops it below the hour,
      // and the text becomes "00 h 60 min" instead of "01 h 01 min".
      EXPECT_EQ(WorldScreensWorld::Text(screen->freeCountdownLabel), c.countdown) << c.cd;
    }
    world.Step();
    // The slider holds the points as a fraction of 100, so 99 points give 0.99.
    EXPECT_FLOAT_EQ(screen->luckySlider->sliderValue(), c.lucky / 100.0f) << c.lucky;
    EXPECT_EQ(LotteryWorld::ButtonOn(screen->luckyButton), c.luckyOn) << c.lucky;
    EXPECT_EQ(screen->luckyButton->GetComponent<TweenScale>()->enabled(), c.luckyOn) << c.lucky;
    EXPECT_EQ(LotteryWorld::ButtonOn(screen->freeButton), c.freeOn) << c.cd;
    // NGUI finds the widget under a tap by its collider, so the collider has to go on and off
    // together with the button.
    EXPECT_EQ(screen->freeButton->GetComponent<eng::BoxCollider>()->enabled(), c.freeOn) << c.cd;
    EXPECT_EQ(LotteryWorld::Shown(screen->freeMark), c.freeOn) << c.cd;
    EXPECT_EQ(LotteryWorld::Shown(screen->freeCountdownLabel->gameObject()), c.countdown != nullptr) << c.cd;
  }
}

TEST_F(LotteryScreenTest, AFullBagComesBeforeTheBalanceAndNothingIsSent) {
  // This test writes no price table, so it uses the built-in prices, under which 100 of either
  // currency does not pay for a single draw.
  world.Enter(world.Drawer(100, 100));
  const struct {
    const char* why;
    int kind;
    bool full;
    std::string_view button;
    const char* popup;
  } cases[] = {
      {"friendship points short of one", 0, false, C::BtnOneChild, kNoFriendPoints},
      {"friendship points short of ten", 0, false, C::BtnTenChild, kNoFriendPoints},
      {"diamonds short of one", 1, false, C::BtnOneChild, kNoDiamonds},
      {"a full bag and short", 1, true, C::BtnOneChild, kBagFull},
      {"a full bag, ten", 0, true, C::BtnTenChild, kBagFull},
      {"a full bag, the free draw", 1, true, C::FreeButtonChild, kBagFull},
  };
  for (const auto& c : cases) {
    // Nothing empties the bag between rows, so the rows that need room must stay ahead of the full
    // ones.
    if (c.full) FillBag();
    // The free draw has to be due, or the last row would meet a disabled button instead of the bag
    // check.
    Model().freeLotteryCD = 0.0;
    Open(c.kind);
    world.Step();
    ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), c.button)) << c.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.popup) << c.why;
    BoxManager::removeMessage();
  }
  // The condition never holds, so this simply runs the world for the given time, in which a
  // request sent by mistake would reach the server.
  world.StepUntil([] { return false; }, 0.3f);
  EXPECT_TRUE(world.Draws().empty());
  // The free draw travels as a message of its own, which Draws() does not collect, so it is
  // checked separately.
  EXPECT_TRUE(world.server.Sent(LotteryWorld::kCSRandomCardFree).empty());
}

// A bag with room, but less than the draw: the player reads the room and what the draw needs,
// and nothing is sent; a draw that fits is. A model whose bag is out of date sends the draw, which
// the server refuses as short of room, and the player's data is asked for again.
TEST_F(LotteryScreenTest, ADrawLargerThanTheRoomLeftSaysHowMuchRoomThereIs) {
  Player p = world.Drawer(2000, 5000);
  // The server's own account gets the small bag as well. The last part of the test needs this:
  // there the client believes in more room than the server has.
  p.bagCapacity = static_cast<int32_t>(p.cards.size()) + 3;
  world.Enter(p);
  const struct {
    const char* why;
    int kind;
    int32_t room;
    const char* popup;
  } cases[] = {
      {"ten for diamonds", 1, 3, "Your bag has room for 3 cards; a ten-draw needs 10."},
      {"ten for friendship points", 0, 3, "Your bag has room for 3 cards; a ten-draw needs 10."},
      {"room for one", 1, 1, "Your bag has room for 1 card; a ten-draw needs 10."},
  };
  for (const auto& c : cases) {
    // Only the client's capacity moves here. It is counted from the cards held, so the room is
    // exactly the row's number.
    Model().bagMax = static_cast<int32_t>(Model().cardBagList.size()) + c.room;
    Open(c.kind);
    ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::BtnTenChild)) << c.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.popup) << c.why;
    BoxManager::removeMessage();
  }
  world.StepUntil([] { return false; }, 0.3f);
  EXPECT_TRUE(world.Draws().empty());

  // The last row left room for one card, so the room is set back to 3, as on the server, before a
  // single draw that fits.
  Model().bagMax = static_cast<int32_t>(Model().cardBagList.size()) + 3;
  Open(1);
  ASSERT_TRUE(world.DrawAndWait(C::BtnOneChild));
  EXPECT_EQ(world.Draws(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));

  // The model believes in a bag of 100.
  Model().bagMax = 100;
  Open(1);
  world.ExpectLog(eng::LogType::Error, "server error 160");
  ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::BtnTenChild));
  ASSERT_TRUE(world.Settle());
  // The model held 100 a moment ago, so matching the server's capacity again shows that the
  // player's data was fetched anew after the refusal.
  ASSERT_TRUE(world.StepUntil([&] { return Model().bagMax == world.server.GetPlayer(world.account)->bagCapacity; }));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Your bag has no room for every card of this draw.");
  // The two requests are the single draw and the refused ten; a refused request is counted too.
  EXPECT_EQ(world.Draws().size(), 2u);
  EXPECT_EQ(Model().cardBagList.size(), world.server.GetPlayer(world.account)->cards.size());
  EXPECT_EQ(LotteryWorld::Current(), Index::Lottery);
}

TEST_F(LotteryScreenTest, EachDrawSendsOneRequestAndOpensTheAnimationWithItsCards) {
  world.Enter(world.Drawer(2000, 5000, 100));
  const struct {
    const char* why;
    int kind;
    std::string_view button;
    std::pair<int32_t, int32_t> sent;
    size_t ids;
    // The balance runs on from row to row, so the order matters: 5000 - 280 = 4720, then 4720 -
    // 2500 = 2220. Friendship-point and lucky draws leave the diamonds alone.
    int32_t dollarAfter;
  } cases[] = {
      {"one for diamonds", 1, C::BtnOneChild, {1, 1}, 1, 4720},
      {"ten for diamonds", 1, C::BtnTenChild, {1, 10}, 10, 2220},
      {"one for friendship points", 0, C::BtnOneChild, {0, 1}, 1, 2220},
      {"ten for friendship points", 0, C::BtnTenChild, {0, 10}, 10, 2220},
      {"the lucky draw", 1, C::LuckyButtonChild, {2, 1}, 1, 2220},
  };
  // Draws() lists the requests since the world began, so the expected size grows by one per row. A
  // second request from the double tap would make it too long.
  size_t sent = 0;
  for (const auto& c : cases) {
    Open(c.kind);
    // A double tap: the second press meets the draw in flight, and the player is told to wait.
    ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), c.button)) << c.why;
    ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), c.button)) << c.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kWaitText) << c.why;
    BoxManager::removeMessage();
    ASSERT_TRUE(world.StepUntil([] { return LotteryWorld::Current() == Index::LotteryAnimation; })) << c.why;
    ++sent;
    const auto draws = world.Draws();
    ASSERT_EQ(draws.size(), sent) << c.why;
    EXPECT_EQ(draws.back(), c.sent) << c.why;
    EXPECT_EQ(Model().lotteryResultIds.size(), c.ids) << c.why;
    EXPECT_EQ(Model().dollar, c.dollarAfter) << c.why;
    // The bar was refilled from the reply before the animation hid it.
    EXPECT_EQ(WorldScreensWorld::Text(LotteryWorld::Bar()->diamondLabelObject), std::to_string(c.dollarAfter)) << c.why;
  }
}

TEST_F(LotteryScreenTest, TheFreeDrawOpensTheAnimationAndThenShowsTheNewCountdown) {
  world.Enter(world.Drawer(0, 1000));
  Model().freeLotteryCD = 0.0;
  Open(1);
  world.Step();
  ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::FreeButtonChild));
  ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::FreeButtonChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kWaitText);
  BoxManager::removeMessage();
  ASSERT_TRUE(world.StepUntil([] { return LotteryWorld::Current() == Index::LotteryAnimation; }));
  // The free draw is counted by its own message id, and the double tap must have produced just
  // one.
  EXPECT_EQ(world.server.Sent(LotteryWorld::kCSRandomCardFree).size(), 1u);
  EXPECT_EQ(Model().lotteryResultIds.size(), 1u);
  EXPECT_EQ(Model().dollar, 1000);
  const auto screen = LotteryWorld::Lottery();
  // A full day of 86400 seconds reads "24 h 01 min", because the minute part is always one above
  // the whole minutes left.
  EXPECT_EQ(WorldScreensWorld::Text(screen->freeCountdownLabel), "24 h 01 min");
  // The animation window now covers the lottery, whose parts are no longer active in the
  // hierarchy. Shown() would be false for all of them, so the part's own flag is read here and for
  // the mark below.
  EXPECT_TRUE(screen->freeCountdownLabel->gameObject()->activeSelf());
  EXPECT_FALSE(LotteryWorld::ButtonOn(screen->freeButton));
  EXPECT_FALSE(screen->freeMark->activeSelf());
}

TEST_F(LotteryScreenTest, AtTheLotteryStepThePressMovesTheLessonOnAndTheDrawNamesItsCard) {
  world.Enter(world.Drawer(0, 1000));
  Open(1);
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_LOTTERY;
  const auto lesson = GuideLottery::get_Instance();
  // Past the lesson's last sub-step: only the count moves.
  lesson->subStep = GuideLottery::STEP_6 + 1;
  const int32_t before = lesson->subStep;
  // Refused for a full bag, the press still counts for the lesson.
  const size_t cards = Model().cardBagList.size();
  // The size was noted just before, so that the copies added here can be cut off the end again to
  // make room for the second press.
  FillBag();
  ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::BtnOneChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kBagFull);
  EXPECT_EQ(lesson->subStep, before + 1);
  BoxManager::removeMessage();
  Model().cardBagList.resize(cards);
  ASSERT_TRUE(world.DrawAndWait(C::BtnOneChild));
  // Both presses count, the refused one and the one that drew.
  EXPECT_EQ(lesson->subStep, before + 2);
  ASSERT_EQ(Model().lotteryResultIds.size(), 1u);
  // The guide is handed the card that was actually drawn, so later steps of the lesson can refer
  // to it.
  EXPECT_EQ(GuideManager::get_Instance()->selectedTempletID(), Model().lotteryResultIds.front());
}

TEST_F(LotteryScreenTest, BackLeadsToTheShopAndRechargeToThePurchaseScreen) {
  world.Enter(world.Drawer(0, 1000));
  Open(1);
  ASSERT_TRUE(world.TapChild(LotteryWorld::Lottery(), C::BackButtonChild));
  EXPECT_EQ(LotteryWorld::Current(), Index::Shop);
  Open(1);
  // The recharge button sits inside the diamond area, which shows only for the diamond kind, so
  // the screen is opened with kind 1 and the button is looked up in two steps.
  ASSERT_TRUE(world.Tap(LotteryWorld::ChildOf(Part(C::DiamondAreaChild), C::RechargeButtonChild)));
  EXPECT_EQ(LotteryWorld::Current(), Index::Purchase);
  // The purchase screen asks for its products.
  EXPECT_TRUE(world.Settle());
}

}  // namespace

namespace {

TEST(LotteryPrefabsTest, EveryButtonOfBothWindowsHasItsReceiver) {
  LotteryWorld world;
  world.BootMainScene();
  // The animation window is opened here without a draw, so the model is given one result for it
  // beforehand.
  LotteryWorld::Model().lotteryResultIds = {1001};
  LotteryWorld::MainRoot()->OnDiamondLotteryWindow();
  LotteryWorld::MainRoot()->OnLotteryAnimationWindow();
  int buttons = 0;
  for (const auto index : {Index::Lottery, Index::LotteryAnimation}) {
    const auto window = LotteryWorld::MainRoot()->getController(index);
    ASSERT_TRUE(window);
    // The argument true takes in inactive children as well, so buttons that are hidden at this
    // moment are checked too.
    for (const auto& click : window->GetComponentsInChildren<UIButtonMessage>(true)) {
      bool received = false;
      // A button names its handler by a string, which the compiler cannot check. One component on
      // the target that knows the name is enough; components without a message table are passed
      // over.
      for (const auto& c : click->target->components())
        received |= c->messageTable() && c->messageTable()->HasMessage(click->functionName);
      EXPECT_TRUE(received) << click->gameObject()->name() << ": " << click->functionName;
      ++buttons;
    }
  }
  // The loop above would pass without finding a single button, so the total of 21 is checked as
  // well. A button added to or removed from either window has to be counted here.
  EXPECT_EQ(buttons, 6 + 3 + 1 + 1 + 10) << "window 33, then 34's controls, lucky button, card and slots";
}

}  // namespace
