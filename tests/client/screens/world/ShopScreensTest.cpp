// The shop and the ranked-fight shop over the real wire: the main scene logged in to the local
// game server, the windows opened by their openers and driven by taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ShopWorld.h"
#include "core/PlayerPrefsX.h"
#include "engine/PlayerPrefs.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "screens/world/MainController.h"
#include "screens/world/PurchaseController.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using S = ShopController;
using P = PvPShopControl;

// The id under which the local server logs the client's requests for its player's data; the last
// test counts them around one purchase.
constexpr int32_t kCSAskUserData = 20004;
// The box text that ends a successful purchase. The tests poll for it with StepUntil, since the
// reply arrives over the wire some frames after the yes tap, and it differs from each confirmation
// text, so an old box cannot end the wait early.
constexpr const char* kDone = "Purchase complete.";
constexpr const char* kNoDiamonds = "You do not have enough diamonds. Buy some now?";

// Fixture with one ShopWorld per test. The helpers find the windows through the main scene's
// static accessors, so a test has to call world.Enter before using them.
class ShopScreensTest : public ::testing::Test {
 protected:
  static LevelUpWorld::Me& Model() { return LevelUpWorld::Model(); }
  // Goes back to the main UI first, so that each call opens the window anew from the model as it
  // stands. A failed ASSERT here leaves this helper only; the calling test runs on, already marked
  // as failed.
  static void OpenShop() {
    ShopWorld::MainRoot()->ReturnToMainUI();
    ShopWorld::MainRoot()->OnShopWindow();
    ASSERT_EQ(ShopWorld::Current(), Index::Shop);
  }
  // The rows are coloured for the score the model holds at opening, so tests set pvpScore before
  // calling this.
  static void OpenRankedShop() {
    ShopWorld::MainRoot()->ReturnToMainUI();
    ShopWorld::MainRoot()->OnPvPShop();
    ASSERT_EQ(ShopWorld::Current(), Index::PvPShop);
  }
  // The number label is a child of the badge, so the lookup joins both names into one path. For an
  // entry's badge it reads the drawn text, such as "21", and not the model's count.
  static std::string BadgeText(std::string_view entry, std::string_view badge) {
    return WorldScreensWorld::Text(ShopWorld::ChildOf(ShopWorld::ChildOf(ShopWorld::Shop(), entry),
                                                      std::string(badge) + "/" + std::string(S::BadgeNumberChild)));
  }
  static bool BadgeShown(std::string_view entry, std::string_view badge) {
    return ShopWorld::Shown(ShopWorld::ChildOf(ShopWorld::ChildOf(ShopWorld::Shop(), entry), badge));
  }
  static std::string TopBarDiamonds() { return WorldScreensWorld::Text(WorldScreensWorld::Bar()->diamondLabelObject); }
  // Rows are found by object name, which is the row id in decimal: row 3 is the grid's child "3".
  static eng::Ref<eng::GameObject> Row(int32_t id) {
    return ShopWorld::ChildOf(ShopWorld::PvPShop()->grid, std::to_string(id));
  }
  // A row without its button, or a button without a UIImageButton, reads as not buyable. A false
  // therefore does not prove that the row was drawn; the score test also reads PriceColor, which
  // needs the row's label.
  static bool RowBuyable(int32_t id) {
    const auto buy = ShopWorld::ChildOf(Row(id), P::BuyButtonChild);
    const auto image = buy ? buy->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
    return image && image->isEnabled();
  }
  // Dereferences the price label without a check, so the row must be on the grid.
  static Color PriceColor(int32_t id) {
    const auto price = ShopWorld::ChildOf(Row(id), P::PriceChild);
    return price->GetComponent<UILabel>()->color();
  }
  // True when the tap landed, the traffic settled and exactly one more request reached the server.
  // It counts requests and not successes: a purchase that the server refuses returns true as well.
  bool BuyRow(int32_t id) {
    const size_t before = world.RankedRows().size();
    return world.Tap(ShopWorld::ChildOf(Row(id), P::BuyButtonChild)) && world.Settle() &&
           world.RankedRows().size() == before + 1;
  }

  ShopWorld world;
};

// Walks the shop's purchase buttons with values on both sides of each limit. The limit is tested
// on the present size and not on the size after buying: 199 friend slots still get the offer of 5
// more, 200 are refused.
TEST_F(ShopScreensTest, EachPurchaseTestsItsLimitThenConfirmsAndSendsItsKind) {
  world.Enter(world.Shopper(1000));
  // Registered before the loop because the level 999 case, which has no row to take a stamina cap
  // from, makes the client log this error.
  world.ExpectLog(eng::LogType::Error, "no Idexperience row for level 999");
  const struct {
    const char* why;
    std::string_view button;
    std::function<void(LevelUpWorld::Me&)> set;
    const char* box;
    int32_t kind;  // 0: the box only refuses
  } cases[] = {
      {"friend slots at 199", S::AddFriendChild, [](auto& me) { me.friendNumMax = 199; },
       "Add 5 friend slots for 50 diamonds?", S::kFriendKind},
      {"friend slots at 200", S::AddFriendChild, [](auto& me) { me.friendNumMax = 200; },
       "Your friend list cannot grow any larger.", 0},
      {"bag at 299", S::AddBagChild, [](auto& me) { me.bagMax = 299; }, "Add 5 card bag slots for 50 diamonds?",
       S::kBagKind},
      {"bag at 300", S::AddBagChild, [](auto& me) { me.bagMax = 300; }, "Your card bag cannot grow any larger.", 0},
      {"stamina one below the level's cap", S::AddPowerChild, [](auto& me) { me.power = 45; },
       "Not enough stamina. Buy a refill?", S::kPowerKind},
      {"stamina at the level's cap", S::AddPowerChild, [](auto& me) { me.power = 46; }, "Your stamina is already full.",
       0},
      // A friend's gift or a task's reward may leave more than the cap: refused, without an error line.
      {"stamina above the level's cap", S::AddPowerChild, [](auto& me) { me.power = 51; },
       "Your stamina is already full.", 0},
      {"a level without an Idexperience row", S::AddPowerChild,
       [](auto& me) {
         // With no row there is no cap to compare with, and the purchase is refused even at 0
         // stamina.
         me.level = 999;
         me.power = 0;
       },
       "Your stamina is already full.", 0},
      {"level 15", S::AddPvpChild, [](auto& me) { me.level = 15; }, "This opens at level 16.", 0},
      {"level 16", S::AddPvpChild, [](auto& me) { me.level = 16; }, "Buy 5 ranked fight tickets for 50 diamonds?",
       S::kPvpKind},
  };
  // The window opens first and the case's values are set after it, so the box that follows shows
  // that the limit is tested against the model at the tap and not at the opening.
  for (const auto& c : cases) {
    OpenShop();
    c.set(Model());
    // Counted before the tap, so a request sent by the tap itself, ahead of the yes, would show up
    // in either branch.
    const size_t sent = world.ShopKinds().size();
    ASSERT_TRUE(world.TapChild(ShopWorld::Shop(), c.button)) << c.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.box) << c.why;
    // Refusing cases leave the loop body here and skip the level reset at its end. Level 999 thus
    // stays until the next case sets 15, and that one until the last sets 16.
    if (c.kind == 0) {
      BoxManager::removeMessage();
      EXPECT_EQ(world.ShopKinds().size(), sent) << c.why;
      continue;
    }
    ASSERT_TRUE(world.TapYes()) << c.why;
    ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == kDone; })) << c.why;
    ASSERT_EQ(world.ShopKinds().size(), sent + 1) << c.why;
    EXPECT_EQ(world.ShopKinds().back(), c.kind) << c.why;
    // Compares the label with the server's own balance, so the reply has to have reached the top
    // bar too, whatever the purchase cost.
    EXPECT_EQ(TopBarDiamonds(), std::to_string(world.server.GetPlayer(world.account)->dollar)) << c.why;
    BoxManager::removeMessage();
    Model().level = 16;
  }
}

// Covers both sides of the 50 diamond price. At 49 the yes button leads to the offer to buy
// diamonds, and a second yes opens the purchase window; at 50 the same box sends the purchase.
TEST_F(ShopScreensTest, TooFewDiamondsOnTheYesButtonOffersThePurchaseOnceAndSendsNothing) {
  world.Enter(world.Shopper(50));
  // Only the client's copy drops to 49; the server still holds 50 and could sell the slots. The
  // refusal below therefore comes from the client's own check.
  Model().dollar = 49;
  OpenShop();
  Model().bagMax = 299;
  ASSERT_TRUE(world.TapChild(ShopWorld::Shop(), S::AddBagChild));
  ASSERT_TRUE(world.TapYes());
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kNoDiamonds);
  EXPECT_TRUE(world.ShopKinds().empty());
  // The usage count lives in PlayerPrefs under a key derived from the box's id. The test reads the
  // value before the tap and expects one more, so it does not depend on what was stored earlier.
  const std::string key = PlayerPrefsX::ButtonStatKeyOf(BoxManager::kRechargeUsageId);
  const int32_t before = eng::PlayerPrefs::GetInt(key, 0);
  ASSERT_TRUE(world.TapYes());
  EXPECT_EQ(ShopWorld::Current(), Index::Purchase);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(key, 0), before + 1);
  // Lets the traffic around the purchase window finish before the model is set by hand again.
  ASSERT_TRUE(world.Settle());

  // At 50 the same box is bought.
  Model().dollar = 50;
  OpenShop();
  ASSERT_TRUE(world.TapChild(ShopWorld::Shop(), S::AddBagChild));
  ASSERT_TRUE(world.TapYes());
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == kDone; }));
  // The log covers the whole test, so a single entry also shows that the first half sent nothing
  // late.
  EXPECT_EQ(world.ShopKinds(), std::vector<int32_t>{S::kBagKind});
}

// The hidden channel's build hides the shop's channel widget and leaves the purchase screen's
// first-purchase banner as the window has it (hidden at first); any other channel shows both to a
// player who has bought nothing.
TEST_F(ShopScreensTest, TheHiddenChannelHidesTheChannelWidgetAndLeavesTheFirstPurchaseBanner) {
  world.Enter(world.Shopper(0));
  // The banner is meant for players who have bought nothing. Fixing this at 0 leaves the channel
  // as the one thing that differs between the cases.
  Model().purchaseDollar = 0;
  // The hidden channel stands first because it leaves the banner as it finds it; after one of the
  // other cases the banner could already be on.
  const struct {
    const char* why;
    std::string channel;  // empty: off the device
    bool shown;
  } cases[] = {
      {"the hidden channel", std::string(DeviceHelper::HideChannelID), false},
      {"another channel", "7", true},
      {"off the device", "", true},
  };
  for (const auto& c : cases) {
    // The settings and the platform are in place before the windows open. Opening the stream
    // truncates device.txt, so each case replaces the last one's channel, and the temporary stream
    // closes at the end of its statement, which puts the line on disk in time.
    const auto settings = std::filesystem::path(eng::Application::persistentDataPath()) / "settings";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "device.txt") << "channel_id=" << c.channel << "\n";
    eng::Application::SetPlatform(c.channel.empty() ? eng::RuntimePlatform::LinuxPlayer
                                                    : eng::RuntimePlatform::IPhonePlayer);
    OpenShop();
    EXPECT_EQ(ShopWorld::Shown(ShopWorld::Shop()->channelWidget), c.shown) << c.why;
    ShopWorld::MainRoot()->OnPurchaseWindow();
    ASSERT_EQ(ShopWorld::Current(), Index::Purchase) << c.why;
    const auto purchase = ShopWorld::MainRoot()->getController(Index::Purchase)->GetComponent<PurchaseController>();
    EXPECT_EQ(ShopWorld::Shown(purchase->firstPurchaseBanner), c.shown) << c.why;
    ASSERT_TRUE(world.Settle()) << c.why;
  }
}

// The counters take as many tens as the amount allows, then singles from the rest. With 5900 at
// 300 and 2800, two tens cost 5600 and the remaining 300 buys one more: 21. Singles alone would
// give 19. A ready free draw adds one to the diamond badge only, which makes 22, or 1 when 299
// buys nothing.
TEST_F(ShopScreensTest, DrawCountersCountTensFirstAndTheReadyFreeDraw) {
  const struct {
    const char* why;
    const char* costs;
    int32_t have;
    double freeCd;
    bool friendShown, diamondShown;
    const char *friendCount, *diamondCount;
  } cases[] = {
      {"5900 at 300 and 2800, free draw ready", "0\t300\t2800\n1\t300\t2800\n", 5900, 0.0, true, true, "21", "22"},
      {"5900 at 300 and 2800, free draw waiting", "0\t300\t2800\n1\t300\t2800\n", 5900, 60.0, true, true, "21", "21"},
      {"below one draw, free draw ready", "0\t300\t2800\n1\t300\t2800\n", 299, 0.0, false, true, nullptr, "1"},
      {"below one draw, free draw waiting", "0\t300\t2800\n1\t300\t2800\n", 299, 60.0, false, false, nullptr, nullptr},
      {"a price of 0 buys nothing", "0\t0\t2800\n1\t300\t0\n", 5900, 0.0, false, false, nullptr, nullptr},
  };
  world.Enter(world.Shopper(0));
  for (const auto& c : cases) {
    // The new costs must be written and the loaded tables reset before the shop opens, or the
    // badges could still be counted from the previous case's prices. In the last case one row has
    // a single price of 0 and the other a ten price of 0; both badges stay hidden, even with the
    // free draw ready.
    world.WriteTable("GambleCost", c.costs);
    QvGame::Table::TableManager::ResetAll();
    // Both currencies get the same amount, so with equal prices a difference between the two
    // badges can come only from the free draw.
    Model().fpoint = c.have;
    Model().dollar = c.have;
    Model().freeLotteryCD = c.freeCd;
    OpenShop();
    EXPECT_EQ(BadgeShown(S::FriendLotteryChild, S::FriendBadgeChild), c.friendShown) << c.why;
    EXPECT_EQ(BadgeShown(S::DiamondLotteryChild, S::DiamondBadgeChild), c.diamondShown) << c.why;
    if (c.friendCount) {
      EXPECT_EQ(BadgeText(S::FriendLotteryChild, S::FriendBadgeChild), c.friendCount) << c.why;
    }
    if (c.diamondCount) {
      EXPECT_EQ(BadgeText(S::DiamondLotteryChild, S::DiamondBadgeChild), c.diamondCount) << c.why;
    }
  }
}

// Taps both lottery entries and checks which kind reaches the main scene. The diamond entry is
// tapped during the lottery lesson, where one tap has to advance the lesson's count and still open
// the window.
TEST_F(ShopScreensTest, TheEntriesOpenTheLotteryOfTheirKindAndTheLessonMovesOnFirst) {
  world.Enter(world.Shopper(1000));
  OpenShop();
  ASSERT_TRUE(world.TapChild(ShopWorld::Shop(), S::FriendLotteryChild));
  EXPECT_EQ(ShopWorld::Current(), Index::Lottery);
  EXPECT_EQ(ShopWorld::MainRoot()->lotteryKind, S::FriendPoint);

  OpenShop();
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_LOTTERY;
  const auto lesson = GuideLottery::get_Instance();
  // Past the lesson's last sub-step: only the count moves.
  lesson->subStep = GuideLottery::STEP_6 + 1;
  const int32_t before = lesson->subStep;
  // The button the lesson points at must be the very object a player taps, so the tap through the
  // getter below exercises the ordinary entry.
  ASSERT_EQ(ShopWorld::Shop()->getDiamondLotteryButton(),
            ShopWorld::ChildOf(ShopWorld::Shop(), S::DiamondLotteryChild));
  ASSERT_TRUE(world.Tap(ShopWorld::Shop()->getDiamondLotteryButton()));
  EXPECT_EQ(lesson->subStep, before + 1);
  EXPECT_EQ(ShopWorld::Current(), Index::Lottery);
  EXPECT_EQ(ShopWorld::MainRoot()->lotteryKind, S::Diamond);
}

// Checks the button and the price colour together at the edge of row 3's price of 500, where 499
// is red and 500 is green. The last score would turn negative in a signed 32-bit integer and leave
// both rows red.
TEST_F(ShopScreensTest, RankedRowsAreBuyableExactlyWhenTheScoreCoversThePrice) {
  world.Enter(world.Shopper(0, 500));
  const struct {
    const char* why;
    int64_t score;
    bool row3, row4;
  } cases[] = {
      {"one below row 3's price", 499, false, false},
      {"at row 3's price", 500, true, false},
      {"above 2^31", (int64_t{1} << 31) + 5, true, true},
  };
  for (const auto& c : cases) {
    Model().pvpScore = c.score;
    OpenRankedShop();
    EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), std::to_string(c.score)) << c.why;
    // The window is opened again for each case, and the list must hold five rows each time instead
    // of growing by five.
    ASSERT_EQ(ShopWorld::PvPShop()->items.size(), 5u) << c.why;
    EXPECT_EQ(RowBuyable(3), c.row3) << c.why;
    EXPECT_EQ(PriceColor(3), c.row3 ? Color::green() : Color::red()) << c.why;
    EXPECT_EQ(RowBuyable(4), c.row4) << c.why;
    EXPECT_EQ(PriceColor(4), c.row4 ? Color::green() : Color::red()) << c.why;
    EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::ChildOf(Row(3), P::NameChild)), "Training scroll") << c.why;
  }
  // A red row sends nothing.
  Model().pvpScore = 499;
  OpenRankedShop();
  // The results of the tap and of the settling are ignored: a disabled button need not accept a
  // tap, and only the empty request log matters.
  world.Tap(ShopWorld::ChildOf(Row(3), P::BuyButtonChild));
  world.Settle();
  EXPECT_TRUE(world.RankedRows().empty());
}

// Follows one score through two purchases, 600 - 500 = 100 and 100 - 50 = 50, then through a
// refusal and a refresh. The model is checked beside the label, so a redraw from an old score
// would show.
TEST_F(ShopScreensTest, ABoughtRowRedrawsFromTheNewScoreWithItsPopupAndARefusalChangesNothing) {
  world.Enter(world.Shopper(0, 600));
  // The user data carries no score; the ranked screen's list brings it.
  Model().pvpScore = 600;
  OpenRankedShop();
  // Each row gives what its name and pop-up say: row 3 five attack trainings, row 5 ten diamonds.
  const auto server = [&] { return *world.server.GetPlayer(world.account); };
  // A copy of the server's player from before the purchases; the gains below are measured against
  // it.
  const Player before = server();
  // The item map may have no entry for the item, which counts as 0.
  const auto trainings = [](const Player& p) {
    const auto item = p.items.find(GameRules::kAttackItem);
    return item == p.items.end() ? 0 : item->second;
  };
  ASSERT_TRUE(BuyRow(3));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You bought a training scroll.");
  EXPECT_EQ(trainings(server()), trainings(before) + 5);
  // The box has to be closed here, or the check after row 5, which has no pop-up of its own, would
  // find this one.
  BoxManager::removeMessage();
  EXPECT_EQ(Model().pvpScore, 100);
  EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), "100");
  // With 100 left, row 1 costs exactly that and stays open, row 2 at 300 closes, and row 5 at 50
  // stays open.
  EXPECT_TRUE(RowBuyable(1));
  EXPECT_FALSE(RowBuyable(2));
  EXPECT_TRUE(RowBuyable(5));

  ASSERT_TRUE(BuyRow(5));
  EXPECT_EQ(ShopWorld::OpenBox(), nullptr);
  EXPECT_EQ(Model().pvpScore, 50);
  EXPECT_EQ(server().dollar, before.dollar + 10);
  EXPECT_EQ(world.RankedRows(), (std::vector<int32_t>{3, 5}));

  // The model believes in more score than the server holds: refused, nothing changes.
  Model().pvpScore = 5000;
  OpenRankedShop();
  world.ExpectLog(eng::LogType::Error, "server error 40");
  // At 5000 the client sees row 4's price of 2000 as covered and sends the request; the server
  // holds 50 and answers with error 40. BuyRow is true because the request arrived.
  ASSERT_TRUE(BuyRow(4));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This item cannot be bought now.");
  EXPECT_EQ(Model().pvpScore, 5000);
  EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), "5000");
  EXPECT_EQ(ShopWorld::PvPShop()->items.size(), 5u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->pvpScore, 50);

  BoxManager::removeMessage();
  // The refresh button fetches the server's score, which replaces the 5000 set by hand. The wait
  // is on the model, as the reply comes some frames later.
  ASSERT_TRUE(world.TapChild(ShopWorld::PvPShop(), P::FreshButtonChild));
  ASSERT_TRUE(world.StepUntil([] { return Model().pvpScore == 50; }));
  EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), "50");
  ASSERT_TRUE(world.TapChild(ShopWorld::PvPShop(), P::BackButtonChild));
  EXPECT_EQ(ShopWorld::Current(), Index::PVP);
}

// Every row bought over the wire: the server takes its price and gives what its name says, and
// after the redraw the window shows the row's own pop-up (rows 1 to 4) or none (row 5).
TEST_F(ShopScreensTest, EachRankedRowTakesItsPriceGivesItsGoodsAndShowsItsPopup) {
  // The exact sum of the five prices, 2950. Bought in order, the rows leave 2850, 2550, 2050, 50
  // and 0, so row 4 is still affordable when its turn comes and the last purchase empties the
  // score.
  constexpr int64_t kAllRows = 100 + 300 + 500 + 2000 + 50;
  world.Enter(world.Shopper(0, kAllRows));
  Model().pvpScore = kAllRows;
  OpenRankedShop();
  const auto server = [&] { return *world.server.GetPlayer(world.account); };
  const auto trainings = [](const Player& p) {
    const auto item = p.items.find(GameRules::kAttackItem);
    return item == p.items.end() ? 0 : item->second;
  };
  const struct {
    int32_t row;
    int64_t price;
    int32_t trainings, diamonds;
    const char* popup;
  } cases[] = {
      {1, 100, 1, 0, "You bought a training manual."},
      {2, 300, 0, 20, "You bought a diamond pouch."},
      {3, 500, 5, 0, "You bought a training scroll."},
      {4, 2000, 0, 200, "You bought a diamond chest."},
      {5, 50, 0, 10, ""},
  };
  for (const auto& c : cases) {
    // Taken anew for each row, so the checks compare one purchase's change and not the running
    // total.
    const Player before = server();
    ASSERT_TRUE(RowBuyable(c.row)) << c.row;
    ASSERT_TRUE(BuyRow(c.row)) << c.row;
    // Row 5 expects an empty text, meaning no box. That holds only because each round closes its
    // own box at the end.
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.popup) << c.row;
    const Player after = server();
    EXPECT_EQ(after.pvpScore, before.pvpScore - c.price) << c.row;
    EXPECT_EQ(trainings(after), trainings(before) + c.trainings) << c.row;
    EXPECT_EQ(after.dollar, before.dollar + c.diamonds) << c.row;
    EXPECT_EQ(Model().pvpScore, after.pvpScore) << c.row;
    EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), std::to_string(after.pvpScore)) << c.row;
    BoxManager::removeMessage();
  }
  // One request for each row, in the order tapped.
  EXPECT_EQ(world.RankedRows(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// The purchase reply carries the score and the bag, not the diamonds a row gives: the client asks
// for the player's data again, and the model, the top bar and the window then hold what the
// server holds, with the row's pop-up still open.
TEST_F(ShopScreensTest, ARankedRowOfDiamondsLeavesTheModelAndTheBarAsTheServerHoldsThem) {
  world.Enter(world.Shopper(40, 700));
  Model().pvpScore = 700;
  OpenRankedShop();
  // Taken right before the purchase, so that requests from the login or the opening do not count.
  const size_t asked = world.server.Sent(kCSAskUserData).size();
  ASSERT_TRUE(BuyRow(2));
  const Player held = *world.server.GetPlayer(world.account);
  // Row 2 gives 20 diamonds: 40 + 20 = 60.
  EXPECT_EQ(held.dollar, 60);
  EXPECT_EQ(world.server.Sent(kCSAskUserData).size(), asked + 1);
  EXPECT_EQ(Model().dollar, held.dollar);
  EXPECT_EQ(TopBarDiamonds(), "60");
  EXPECT_EQ(Model().pvpScore, held.pvpScore);
  // 700 - 300 = 400. The user data fetched after the purchase carries no score and must leave this
  // one standing.
  EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::PvPShop()->scoreLabel), "400");
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You bought a diamond pouch.");
  EXPECT_EQ(ShopWorld::Current(), Index::PvPShop);
}

}  // namespace
