// A request's life over the real wire, from the screens: an answer lost, held past the waiting
// box, cut short or answered "failed", at a fight's speeds; and presses made while another
// request is in flight.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShopWorld.h"
#include "engine/Time.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetworkSender.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using S = ShopController;
using L = LotteryController;

constexpr int32_t kCSPvPShopFresh = 20084;
constexpr int32_t kFailedAnswer = -1;
// Held until the faults are cleared: longer than any time-out.
constexpr int32_t kHeldMs = 60000;
constexpr float kTimeoutSeconds = card_net::NetworkSender::kTimeoutSeconds;
constexpr const char* kBoughtText = "Purchase complete.";

class RequestLifeTest : public ::testing::Test {
 protected:
  RequestLifeTest() {
    // A reply the server holds is no reply coming: frames need not wait for it.
    world.SetHeldByPartner({[this] { return world.server.HeldGameRequests() + (holding_ ? 1 : 0); },
                            [this] { return world.server.HoldsUpdateFile(); }});
  }

  static LevelUpWorld::Me& Model() { return LevelUpWorld::Model(); }
  Player Server() { return *world.server.GetPlayer(world.account); }
  // The model's counts against the server's.
  void ExpectCountsAsTheServers(const std::string& why) {
    const Player p = Server();
    EXPECT_EQ(Model().dollar, p.dollar) << why;
    EXPECT_EQ(Model().bagMax, p.bagCapacity) << why;
    EXPECT_EQ(Model().friendNumMax, p.friendMax) << why;
    EXPECT_EQ(Model().cardBagList.size(), p.cards.size()) << why;
    EXPECT_EQ(Model().pvpScore, p.pvpScore) << why;
  }
  // In as the player, with the ranked score the shop's first showing asks for.
  void Enter(const Player& player) {
    world.Enter(player);
    ShopWorld::MainRoot()->OnPvPShop();
    ShopWorld::PvPShop()->FreshScore();
    ASSERT_TRUE(world.Settle());
    ShopWorld::MainRoot()->ReturnToMainUI();
  }
  void Hold(bool on) { holding_ = on; }

  ShopWorld world;

 private:
  bool holding_ = false;
};

// How an answer goes wrong, once: the server runs the request or not, and which pop-up ends it
// (for a request sent again by the rule, and for a change that may have been done).
struct Loss {
  const char* name;
  Fault fault;
  bool runs;
  bool held;            // the reply comes only once the faults are cleared
  int32_t askingPopup;  // 0: sent again at once without a word
  int32_t changePopup;
};

// What a screen sends, how the player sends it, and the request id.
struct Kind {
  const char* name;
  int32_t request;
  bool changes;
  std::function<void(RequestLifeTest&, ShopWorld&)> send;
};

// Each answer that goes wrong ends in a pop-up no sooner than the waiting box's 15 real seconds
// at either speed (or at once, for a failed or cut one); its OK sends an asking request again or
// asks for the player's data after a change; the change is charged once; the model's counts are
// the server's after; and the player is left with no box and nothing in flight.
TEST_F(RequestLifeTest, EachLostLateCutOrFailedAnswerEndsOnceWithTheServersCounts) {
  const Loss losses[] = {
      {"lost", Fault::Silent().Times(1), false, true, BoxManager::kNoAnswerPopup, BoxManager::kNoAnswerChangePopup},
      {"late past the box", Fault::Delay(kHeldMs).Times(1), true, true, BoxManager::kNoAnswerPopup,
       BoxManager::kNoAnswerChangePopup},
      {"cut", Fault::Cut().Times(1), true, false, BoxManager::kUnreadableAnswerPopup,
       BoxManager::kUnreadableChangePopup},
      {"failed", Fault::Stored(kFailedAnswer, {}).Times(1), false, false, 0, BoxManager::kNoConnectionChangePopup},
  };
  const Kind kinds[] = {
      {"the ranked shop's score", kCSPvPShopFresh, false,
       [](RequestLifeTest&, ShopWorld&) {
         ShopWorld::MainRoot()->ReturnToMainUI();
         ShopWorld::MainRoot()->OnPvPShop();
         ShopWorld::PvPShop()->FreshScore();
       }},
      {"bag slots", ShopWorld::kCSShop, true,
       [](RequestLifeTest&, ShopWorld& w) {
         ShopWorld::MainRoot()->ReturnToMainUI();
         ShopWorld::MainRoot()->OnShopWindow();
         ASSERT_TRUE(w.TapChild(ShopWorld::Shop(), S::AddBagChild));
         ASSERT_TRUE(w.TapYes());
       }},
      {"a diamond draw", LotteryWorld::kCSGamble, true,
       [](RequestLifeTest&, ShopWorld& w) {
         ShopWorld::MainRoot()->ReturnToMainUI();
         ShopWorld::MainRoot()->OnDiamondLotteryWindow();
         ASSERT_TRUE(w.TapChild(ShopWorld::Lottery(), L::BtnOneChild));
       }},
  };
  // The line of an answer lost, late, cut or failed; nothing else may go wrong.
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  ASSERT_NO_FATAL_FAILURE(Enter(world.Shopper(100000, 700)));
  for (const float speed : {1.0f, 3.0f}) {
    for (const Kind& kind : kinds) {
      for (const Loss& loss : losses) {
        const std::string why = std::string(kind.name) + ", " + loss.name + ", speed " + std::to_string(speed);
        SCOPED_TRACE(why);
        world.server.ClearFaults();
        ASSERT_TRUE(world.Settle());
        BoxManager::removeMessage();
        ASSERT_TRUE(world.StepUntil([] { return card_net::NetworkSender::Instance().settled(); }));
        ExpectCountsAsTheServers(why + ", before");
        const Player before = Server();
        const size_t sent = world.server.Sent(kind.request).size();
        eng::Time::SetTimeScale(speed);
        world.server.SetFault(kind.request, loss.fault);
        Hold(loss.held && loss.runs);
        const float at = eng::Time::realtimeSinceStartup();
        ASSERT_NO_FATAL_FAILURE(kind.send(*this, world));
        ASSERT_TRUE(world.StepUntil([&] { return world.server.Sent(kind.request).size() > sent; }));
        const int32_t popup = kind.changes ? loss.changePopup : loss.askingPopup;
        if (popup != 0) {
          const std::string text = QvGame::Table::TableManager::GetPopupByID(popup)->get_Content();
          ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == text; }, 60.0f))
              << WorldScreensWorld::OpenBoxText();
          if (loss.held) {
            EXPECT_GE(eng::Time::realtimeSinceStartup() - at, kTimeoutSeconds);
          }
          ASSERT_TRUE(world.TapYes());
        }
        // Let a held reply come now, late.
        Hold(false);
        world.server.ClearFaults();
        // Every post closed, the held one's too: the next case's held reply is the only one out.
        ASSERT_TRUE(world.StepUntil([&] {
          return card_net::NetworkSender::Instance().settled() && card_net::HTTPClientAPI::openPosts() == 0;
        }));
        ASSERT_TRUE(world.Settle());
        world.Steps(3);
        const size_t sends = world.server.Sent(kind.request).size() - sent;
        if (kind.changes) {
          EXPECT_EQ(sends, 1u) << "a change is never sent again";
          const Player after = Server();
          EXPECT_EQ(after.dollar < before.dollar, loss.runs) << "charged once, or not at all";
        } else {
          EXPECT_EQ(sends, 2u) << "sent again once";
        }
        ExpectCountsAsTheServers(why);
        // A way out: the box the outcome left, if any, closes, and nothing is in flight.
        if (BoxManager::getCurrentBox() && BoxManager::getYesButton()) {
          ASSERT_TRUE(world.TapYes());
        }
        world.Step();
        EXPECT_FALSE(card_net::NetworkSender::Instance().busy);
        eng::Time::SetTimeScale(1.0f);
        // The draw's animation, or another window the outcome opened, goes back.
        ShopWorld::MainRoot()->ReturnToMainUI();
      }
    }
  }
}

// A confirmed buy or a draw pressed while another request is out waits its turn: it goes once that
// one has ended, and is charged once.
TEST_F(RequestLifeTest, APressWhileAnotherRequestIsInFlightGoesOnceItEnds) {
  constexpr int32_t kCSAskUserData = 20004;
  constexpr int32_t kCSPVPShop = ShopWorld::kCSPVPShop;
  constexpr int32_t kRankedRow = 1;
  const auto shopBuy = [](std::string_view button) {
    return [button](RequestLifeTest&, ShopWorld& w) {
      ShopWorld::MainRoot()->ReturnToMainUI();
      ShopWorld::MainRoot()->OnShopWindow();
      ASSERT_TRUE(w.TapChild(ShopWorld::Shop(), button));
      ASSERT_TRUE(w.TapYes());
    };
  };
  const auto draw = [](int32_t kind, std::string_view button) {
    return [kind, button](RequestLifeTest&, ShopWorld& w) {
      ShopWorld::MainRoot()->ReturnToMainUI();
      if (kind == L::LOTTERY_DIAMOND)
        ShopWorld::MainRoot()->OnDiamondLotteryWindow();
      else
        ShopWorld::MainRoot()->OnFriendLotteryWindow();
      ASSERT_TRUE(w.TapChild(ShopWorld::Lottery(), button));
    };
  };
  const Kind kinds[] = {
      {"bag slots", ShopWorld::kCSShop, true, shopBuy(S::AddBagChild)},
      {"friend slots", ShopWorld::kCSShop, true, shopBuy(S::AddFriendChild)},
      {"stamina", ShopWorld::kCSShop, true,
       [&](RequestLifeTest& t, ShopWorld& w) {
         Model().power = 0;
         shopBuy(S::AddPowerChild)(t, w);
       }},
      {"ranked tickets", ShopWorld::kCSShop, true, shopBuy(S::AddPvpChild)},
      {"a ranked row", kCSPVPShop, true,
       [](RequestLifeTest&, ShopWorld& w) {
         ShopWorld::MainRoot()->ReturnToMainUI();
         ShopWorld::MainRoot()->OnPvPShop();
         const auto row = ShopWorld::ChildOf(ShopWorld::PvPShop()->grid, std::to_string(kRankedRow));
         ASSERT_TRUE(w.Tap(ShopWorld::ChildOf(row, PvPShopControl::BuyButtonChild)));
       }},
      {"one diamond draw", LotteryWorld::kCSGamble, true, draw(L::LOTTERY_DIAMOND, L::BtnOneChild)},
      {"ten diamond draws", LotteryWorld::kCSGamble, true, draw(L::LOTTERY_DIAMOND, L::BtnTenChild)},
      {"one friendship draw", LotteryWorld::kCSGamble, true, draw(L::LOTTERY_FRIEND_POINT, L::BtnOneChild)},
      {"the lucky draw", LotteryWorld::kCSGamble, true,
       [&](RequestLifeTest& t, ShopWorld& w) {
         Model().luckyPoint = L::kLuckyFull;
         draw(L::LOTTERY_DIAMOND, L::LuckyButtonChild)(t, w);
       }},
      {"the free draw", LotteryWorld::kCSRandomCardFree, true,
       [&](RequestLifeTest& t, ShopWorld& w) {
         Model().freeLotteryCD = 0.0;
         draw(L::LOTTERY_DIAMOND, L::FreeButtonChild)(t, w);
       }},
  };
  Player shopper = world.Shopper(100000, 5000);
  shopper.friendPoint = 100000;
  shopper.luckyPoint = 100;
  ASSERT_NO_FATAL_FAILURE(Enter(shopper));
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(world.Settle());
    BoxManager::removeMessage();
    world.server.ClearFaults();
    const size_t sent = world.server.Sent(kind.request).size();
    // The player's data, asked for without the waiting box, is out while the press is made.
    world.server.SetFault(kCSAskUserData, Fault::Delay(kHeldMs).Times(1));
    Hold(true);
    card_net::NetworkSender::Instance().RecieveUserInfo(nullptr);
    ASSERT_TRUE(world.StepUntil([] { return card_net::NetworkSender::Instance().busy.load(); }));
    ASSERT_NO_FATAL_FAILURE(kind.send(*this, world));
    world.Steps(3);
    EXPECT_EQ(world.server.Sent(kind.request).size(), sent) << "it waits for the request in flight";
    EXPECT_EQ(card_net::NetworkSender::Instance().waitingCount(), 1u);
    Hold(false);
    world.server.ClearFaults();
    ASSERT_TRUE(world.StepUntil([&] {
      return world.server.Sent(kind.request).size() > sent && card_net::NetworkSender::Instance().settled();
    }));
    ASSERT_TRUE(world.Settle());
    world.Steps(3);
    EXPECT_EQ(world.server.Sent(kind.request).size(), sent + 1) << "charged once";
    ExpectCountsAsTheServers(kind.name);
    if (WorldScreensWorld::OpenBoxText() == kBoughtText) BoxManager::removeMessage();
  }
}

// The lottery lesson's draw whose answer does not come in time: its box's OK asks for the player's
// data. A draw the server did goes on with its card; one it did not is pointed at again. Either
// way each draw is charged once.
TEST_F(RequestLifeTest, TheLessonsUnansweredDrawIsChargedOnce) {
  const struct {
    const char* name;
    Fault fault;
    bool done;
  } cases[] = {
      {"late past the box", Fault::Delay(kHeldMs).Times(1), true},
      {"lost", Fault::Silent().Times(1), false},
  };
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  ASSERT_NO_FATAL_FAILURE(Enter(world.Drawer(0, 100000)));
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_LOTTERY;
  const auto lesson = GuideLottery::get_Instance();
  int32_t friendOne = 0, friendTen = 0, oneDraw = 0, diamondTen = 0;
  L::ReadCosts(friendOne, friendTen, oneDraw, diamondTen);
  ASSERT_GT(oneDraw, 0);
  const std::string unanswered =
      QvGame::Table::TableManager::GetPopupByID(BoxManager::kNoAnswerChangePopup)->get_Content();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShopWorld::MainRoot()->ReturnToMainUI();
    ShopWorld::MainRoot()->OnDiamondLotteryWindow();
    // The press runs the sub-step that waits for the drawn card.
    lesson->subStep = GuideLottery::STEP_4;
    const int32_t dollars = Server().dollar;
    const size_t draws = world.Draws().size();
    world.server.SetFault(LotteryWorld::kCSGamble, c.fault);
    Hold(c.done);
    ASSERT_TRUE(world.TapChild(ShopWorld::Lottery(), L::BtnOneChild));
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == unanswered; }, 60.0f));
    ASSERT_TRUE(world.TapYes());
    Hold(false);
    world.server.ClearFaults();
    ASSERT_TRUE(world.StepUntil(
        [] { return card_net::NetworkSender::Instance().settled() && card_net::HTTPClientAPI::openPosts() == 0; }));
    ASSERT_TRUE(world.Settle());
    world.Steps(3);
    EXPECT_EQ(world.Draws().size(), draws + 1);
    ExpectCountsAsTheServers(c.name);
    if (c.done) {
      EXPECT_EQ(Server().dollar, dollars - oneDraw) << "one draw's price";
      EXPECT_EQ(ShopWorld::Current(), Index::LotteryAnimation);
      EXPECT_EQ(lesson->subStep, GuideLottery::STEP_5);
      ASSERT_FALSE(Model().lotteryResultIds.empty());
      EXPECT_EQ(GuideManager::get_Instance()->selectedTempletID(), Model().lotteryResultIds.front());
      continue;
    }
    EXPECT_EQ(Server().dollar, dollars);
    EXPECT_EQ(ShopWorld::Current(), Index::Lottery);
    EXPECT_EQ(lesson->subStep, GuideLottery::STEP_4) << "the draw button pointed at again";
    ASSERT_TRUE(world.DrawAndWait(L::BtnOneChild));
    EXPECT_EQ(world.Draws().size(), draws + 2);
    EXPECT_EQ(Server().dollar, dollars - oneDraw) << "one draw's price";
    ExpectCountsAsTheServers(std::string(c.name) + ", drawn again");
  }
}

}  // namespace
