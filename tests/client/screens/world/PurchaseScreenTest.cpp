// The currency purchase and the verification of saved orders over the real wire: the main
// scene logged in to the local game server, whose payment ledger decides each order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PingServer.h"
#include "ShopWorld.h"
#include "core/GlobalSave.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "ios/PurchaseKit.h"
#include "protocol/messages/SC30040.h"
#include "protocol/messages/SC30041.h"
#include "screens/world/IAPHelper.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PurchaseHelper.h"

namespace {

using Index = MainUILogic::ChildIndex;
namespace msg = kelgame::message;

constexpr int32_t kCSAppStoreList = 20099;
constexpr int32_t kCSAppStoreVerify = 20101;
constexpr int32_t kSCAppStoreVerify = 20102;
constexpr int32_t kGoods = 2;  // 300 diamonds
constexpr const char* kOrder = "txn-1";

eng::Ref<PurchaseController> Purchase() {
  const auto go = ShopWorld::MainRoot()->getController(Index::Purchase);
  return go ? go->GetComponent<PurchaseController>() : eng::Ref<PurchaseController>();
}
void Open() {
  ShopWorld::MainRoot()->ReturnToMainUI();
  ShopWorld::MainRoot()->OnPurchaseWindow();
  ASSERT_EQ(ShopWorld::Current(), Index::Purchase);
}
std::string Tip(int32_t popup) { return PurchaseHelper::GetDicTip(static_cast<PurchaseTip>(popup)); }

// Taps window 36's dearest product (6480 diamonds) with the second service's payer doing as the
// outcome says.
void BuyDearest(ShopWorld& world, const std::string& outcome) {
  ShopWorld::WritePaymentSettings(world.data(), outcome, world.server.BaseUrl());
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
}

class PurchaseScreenTest : public ::testing::Test {
 protected:
  static LevelUpWorld::Me& Model() { return LevelUpWorld::Model(); }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& item : Purchase()->items) out.push_back(item->name());
    return out;
  }
  void SaveOrder(int64_t payer) { GlobalSave::SetAppStoreOrder(kOrder, kGoods, "102", "receipt-1", payer); }
  // A verification reply; without a result it is written by hand, as the encoder refuses it.
  static std::vector<uint8_t> Verification(std::optional<int32_t> result) {
    if (!result) return {0x10, static_cast<uint8_t>(kGoods), 0x18, 0x00, 0x22, 0x01, 'x'};
    msg::SC30041 r;
    r.SetResult(*result);
    r.SetGoodsId(kGoods);
    r.SetPlayerDollar(0);
    r.SetOrderId(kOrder);
    return r.ToByteArray();
  }
  // Waits for the verification's outcome box.
  bool Outcome() {
    return world.StepUntil(
        [] { return !WorldScreensWorld::OpenBoxText().empty() && !card_net::NetworkSender::Instance().busy; }, 30.0f);
  }

  ShopWorld world;
};

TEST_F(PurchaseScreenTest, TheDearestProductComesFirstThenTheOthersFromTheCheapestUp) {
  world.Enter(world.Shopper(0));
  msg::SC30040 list;
  for (const char* price : {"328.00", "6.00", "648.00", "30.00", "98.00"}) {
    msg::ProductInfo p;
    p.SetGoodsId(1);
    p.SetProductId(std::string("p") + price);
    p.SetGoodsIcon("icon");
    p.SetGoodsNumber(10);
    p.SetGoodsPrice(price);
    p.SetGoodsName("name");
    p.SetGoodDec("dec");
    list.AddProduct(std::move(p));
  }
  world.server.SetFault(kCSAppStoreList, Fault::Stored(20100, list.ToByteArray()));
  Open();
  ASSERT_TRUE(world.StepUntil([] { return Purchase()->items.size() == 5; }));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"p648.00", "p6.00", "p30.00", "p98.00", "p328.00"}));
  EXPECT_EQ(WorldScreensWorld::Text(ShopWorld::ChildOf(Purchase()->items[0], PurchaseController::PriceChild)),
            "648 yuan");
  EXPECT_TRUE(ShopWorld::Shown(Purchase()->firstPurchaseBanner));
}

TEST_F(PurchaseScreenTest, ASavedOrderIsVerifiedBeforeAnyListAndCreditedOnce) {
  world.Enter(world.Shopper(0));
  const int32_t before = world.server.GetPlayer(world.account)->dollar;
  ASSERT_TRUE(world.server.RecordPayment(world.account, kOrder));
  SaveOrder(world.account);
  Open();
  ASSERT_TRUE(Outcome());
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(129));
  EXPECT_TRUE(world.server.Sent(kCSAppStoreList).empty());
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 1u);
  EXPECT_FALSE(GlobalSave::GetAppStoreOrder());
  EXPECT_EQ(Model().dollar, before + 300);
  EXPECT_EQ(Model().purchaseDollar, 1);
  // The box's button shows the window afresh: now the list.
  ASSERT_TRUE(world.TapYes());
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 1u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, before + 300);
}

// The verification table on every channel, the game on the device: each code ends in its tip,
// only a decided order is removed, and the first credit sends the one payment ping.
class VerificationTest : public PurchaseScreenTest, public ::testing::WithParamInterface<PayChannel> {};

TEST_P(VerificationTest, EachCodeEndsInItsTipAndRemovesOnlyADecidedOrder) {
  const PayChannel& channel = GetParam();
  const std::string noAnswer = "The server did not answer. Tap OK to try again.";
  const struct {
    const char* why;
    std::optional<Fault> fault;     // none: the ledger decides
    std::optional<int32_t> stored;  // a recorded reply's result
    bool paidHere, paidElsewhere;
    std::string text;
    bool kept;
    size_t requests;
  } cases[] = {
      {"paid here: credited", std::nullopt, std::nullopt, true, false, Tip(129), false, 1},
      {"never paid", std::nullopt, std::nullopt, false, false, Tip(124), false, 6},
      {"paid by another account", std::nullopt, std::nullopt, false, true, Tip(127), false, 6},
      {"refused", std::nullopt, -4, false, false, Tip(128), false, 6},
      {"not verified six times", std::nullopt, 1, false, false, Tip(125), false, 6},
      {"pending", std::nullopt, -2, false, false, Tip(126), true, 6},
      {"an unknown code", std::nullopt, 7, false, false, Tip(123), true, 6},
      {"no result at all", std::nullopt, PurchaseHelper::kNoResult, false, false, Tip(123), true, 6},
      {"a cut reply", Fault::Cut().Times(1), std::nullopt, true, false, noAnswer, true, 1},
      {"no reply", Fault::Silent().Times(1), std::nullopt, true, false, noAnswer, true, 1},
  };
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  world.UseChannel(channel, tracking.url());
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  world.ExpectLog(eng::LogType::Error, "request failed");
  world.ExpectLog(eng::LogType::Error, "failed: Truncated or malformed");
  const int64_t other = world.server.PutPlayer(world.server.NewPlayer());
  int n = 0;
  for (const auto& c : cases) {
    world.server.ClearFaults();
    const std::string order = std::string(kOrder) + "-" + std::to_string(++n);
    if (c.fault) world.server.SetFault(channel.verifyRequest, *c.fault);
    if (c.stored)
      world.server.SetFault(
          channel.verifyRequest,
          Fault::Stored(channel.verifyReply,
                        ShopWorld::Verification(
                            channel, *c.stored == PurchaseHelper::kNoResult ? std::nullopt : c.stored, kGoods, order)));
    if (c.paidHere) world.server.RecordPayment(world.account, order);
    if (c.paidElsewhere) world.server.RecordPayment(other, order);
    ShopWorld::SaveOrder(channel, order, kGoods, world.account);
    const size_t sent = world.server.Sent(channel.verifyRequest).size();
    std::vector<float> at;
    Open();
    ASSERT_TRUE(world.StepUntil(
        [&] {
          const size_t now = world.server.Sent(channel.verifyRequest).size() - sent;
          while (at.size() < now) at.push_back(eng::Time::time());
          return WorldScreensWorld::OpenBoxText() == c.text && !card_net::NetworkSender::Instance().busy;
        },
        30.0f))
        << c.why << ": " << WorldScreensWorld::OpenBoxText();
    EXPECT_EQ(world.server.Sent(channel.verifyRequest).size() - sent, c.requests) << c.why;
    EXPECT_TRUE(world.server.Sent(channel.listRequest).empty()) << c.why;
    // Retry i waits i seconds of game time after the answer before it (which takes a few frames).
    for (size_t i = 1; i < at.size(); ++i) {
      EXPECT_GE(at[i] - at[i - 1], static_cast<float>(i) - 0.05f) << c.why << " retry " << i;
      EXPECT_LT(at[i] - at[i - 1], static_cast<float>(i) + 1.0f) << c.why << " retry " << i;
    }
    EXPECT_EQ(ShopWorld::SavedOrder(channel).has_value(), c.kept) << c.why;
    if (n == 1) {
      EXPECT_EQ(Model().purchaseDollar, 1);
      EXPECT_TRUE(world.StepUntil([&] { return tracking.requests() > 0; }, 5.0f)) << "no payment ping";
    }
    BoxManager::removeMessage();
    if (c.kept) {
      // Verified again at the next opening.
      world.server.ClearFaults();
      world.server.RecordPayment(world.account, order);
      Open();
      ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }, 30.0f)) << c.why;
      EXPECT_FALSE(ShopWorld::SavedOrder(channel)) << c.why;
      BoxManager::removeMessage();
    }
  }
  // Later credits send no ping.
  world.StepUntil([] { return false; }, 1.0f);
  std::vector<std::string> pings;
  for (const auto& line : tracking.requestLines()) pings.push_back(line.substr(0, line.find('?')));
  EXPECT_EQ(pings, std::vector<std::string>{"GET /adapi/payment"});
}

INSTANTIATE_TEST_SUITE_P(OnEveryChannel, VerificationTest,
                         ::testing::Values(kAppStoreChannel, kIAppPayChannel, kPPChannel),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchaseScreenTest, ASilentServerKeepsTheOrderAndAnotherAccountsOrderIsLeftAlone) {
  world.Enter(world.Shopper(0));
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  world.ExpectLog(eng::LogType::Error, "request failed");
  world.server.SetFault(kCSAppStoreVerify, Fault::Silent().Times(1));
  ASSERT_TRUE(world.server.RecordPayment(world.account, kOrder));
  SaveOrder(world.account);
  Open();
  ASSERT_TRUE(world.StepUntil(
      [] { return WorldScreensWorld::OpenBoxText() == "The server did not answer. Tap OK to try again."; }, 20.0f));
  EXPECT_TRUE(GlobalSave::GetAppStoreOrder());
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 0);
  BoxManager::removeMessage();

  // Another account's order: not taken up, and a purchase is refused while it waits.
  world.server.ClearFaults();
  SaveOrder(world.account + 1000);
  const size_t sent = world.server.Sent(kCSAppStoreVerify).size();
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), sent);
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), PurchaseHelper::kEarlierOrderText);
  EXPECT_EQ(GlobalSave::GetAppStoreOrder()->payer, world.account + 1000);
}

TEST_F(PurchaseScreenTest, AStorePurchaseIsSavedBeforeVerifyingAndItsTransactionFinishedOnlyOnceDecided) {
  world.Enter(world.Shopper(0));
  std::vector<std::string> finished;
  bool savedWhenPaid = false;
  std::function<void()> pay;
  IAPHelper::store.canMakePayments = [] { return true; };
  IAPHelper::store.requestProductData = [](const std::string& id) { IAPHelper::OnProductList({id}); };
  IAPHelper::store.purchase = [&](const std::string& id, int64_t payer) {
    EXPECT_EQ(payer, world.account);
    pay = [&, id] {
      world.server.RecordPayment(world.account, "t-9");
      IAPHelper::OnTransactionCompleted({id, "t-9", "receipt-9", 1});
      savedWhenPaid = GlobalSave::GetAppStoreOrder().has_value();
    };
  };
  IAPHelper::store.finishTransaction = [&](const std::string& id) { finished.push_back(id); };
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  const auto item = Purchase()->items[0];
  ASSERT_TRUE(world.Tap(item));
  ASSERT_TRUE(pay);
  // A second tap while the store holds the purchase starts nothing.
  auto first = pay;
  pay = nullptr;
  world.Tap(item);
  EXPECT_FALSE(pay);
  first();
  EXPECT_TRUE(savedWhenPaid);
  EXPECT_TRUE(finished.empty());
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(finished, std::vector<std::string>{"t-9"});
  EXPECT_FALSE(GlobalSave::GetAppStoreOrder());
  EXPECT_GT(Model().dollar, 0);
  IAPHelper::store = {};

  // Without a store that may pay: the payment failed, nothing saved or sent.
  BoxManager::removeMessage();
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  const size_t sent = world.server.Sent(kCSAppStoreVerify).size();
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(120));
  EXPECT_FALSE(GlobalSave::GetAppStoreOrder());
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), sent);
}

// The second payment service as the channel, on the device: it pays through the local server's
// payment route and answers on a later run-loop turn by message to "IAppPayManager".
class SecondServiceTest : public PurchaseScreenTest {
 protected:
  void SetUp() override {
    world.Enter(world.Shopper(0));
    world.UseChannel(kIAppPayChannel, tracking.url());
  }
  void Buy(const std::string& outcome) { BuyDearest(world, outcome); }
  size_t Verifications() { return world.server.Sent(kIAppPayChannel.verifyRequest).size(); }
  size_t Paid() {
    size_t n = 0;
    const auto player = world.server.GetPlayer(world.account);
    for (const auto& code : player->usedCodes) n += code.rfind("paid:", 0) == 0;
    return n;
  }

  // The first credit's payment ping goes to a server of its own: aimed at the game server, it
  // holds the end of the test for seconds.
  PingServer tracking{std::string(R"({"status":1})")};
};

TEST_F(SecondServiceTest, AnApprovedPaymentIsSavedBeforeTheServiceOpensThenPaidAndCreditedOnce) {
  ASSERT_NO_FATAL_FAILURE(Buy("approve"));
  // Saved as started, bound to the payer, before the service has answered or taken the money.
  const auto started = GlobalSave::GetIAppPayOrder();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->payer, world.account);
  EXPECT_EQ(started->goodsId, 6);
  EXPECT_EQ(started->orderId.rfind(std::to_string(world.account) + "6", 0), 0u) << started->orderId;
  EXPECT_EQ(Paid(), 0u);
  EXPECT_EQ(Verifications(), 0u);
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(Model().dollar, 6480);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
  EXPECT_EQ(world.server.GetPlayer(world.account)->usedCodes.count("order:" + started->orderId), 1u);
  EXPECT_FALSE(GlobalSave::GetIAppPayOrder());
  EXPECT_EQ(Verifications(), 1u);
}

TEST_F(SecondServiceTest, EachOtherAnswerEndsInItsTipWithNothingSavedOrPaid) {
  const struct {
    const char* outcome;
    int32_t tip;
  } answers[] = {{"refuse", 121}, {"cancel", 122}, {"fail", 120}, {"odd", 123}};
  for (const auto& a : answers) {
    ASSERT_NO_FATAL_FAILURE(Buy(a.outcome));
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(a.tip); })) << a.outcome;
    EXPECT_FALSE(GlobalSave::GetIAppPayOrder()) << a.outcome;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(Verifications(), 0u);
  EXPECT_EQ(Paid(), 0u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 0);
}

TEST_F(SecondServiceTest, AnUnansweredPaymentKeepsItsOrderWhileTheServiceHoldsItOpen) {
  ASSERT_NO_FATAL_FAILURE(Buy("hold"));
  world.StepUntil([] { return false; }, 2.0f);
  const auto saved = GlobalSave::GetIAppPayOrder();
  ASSERT_TRUE(saved);
  EXPECT_EQ(Verifications(), 0u);
  // A tap while the service holds the payment starts nothing.
  world.Tap(Purchase()->items[0]);
  EXPECT_EQ(GlobalSave::GetIAppPayOrder()->orderId, saved->orderId);
  // Opened again, the window does not check the open payment (found unpaid, it would be dropped):
  // the list shows, and a tap still starts nothing.
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  world.Tap(Purchase()->items[0]);
  world.StepUntil([] { return false; }, 2.0f);
  EXPECT_EQ(Verifications(), 0u);
  EXPECT_EQ(GlobalSave::GetIAppPayOrder()->orderId, saved->orderId);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 0);
}

// The game stopped (the engine reset) while the service held a payment open and a store adapter
// was installed: the next game on another folder buys as if nothing had been waiting, and its
// store kit is its own.
TEST(SecondServiceResetTest, APaymentHeldOpenWhenTheGameStopsDoesNotBlockTheNextGamesPurchase) {
  {
    ShopWorld held;
    held.Enter(held.Shopper(0));
    held.UseChannel(kIAppPayChannel);
    IAPHelper::store.purchase = [](const std::string&, int64_t) {};
    ASSERT_NO_FATAL_FAILURE(BuyDearest(held, "hold"));
    ASSERT_TRUE(PurchaseHelper::Instance().Busy());
  }
  EXPECT_FALSE(IAPHelper::store.purchase);
  PingServer tracking(std::string(R"({"status":1})"));
  ShopWorld next;
  next.Enter(next.Shopper(0));
  next.UseChannel(kIAppPayChannel, tracking.url());
  ASSERT_NO_FATAL_FAILURE(BuyDearest(next, "approve"));
  EXPECT_TRUE(next.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }))
      << WorldScreensWorld::OpenBoxText();
  EXPECT_EQ(next.server.GetPlayer(next.account)->dollar, 6480);
}

// The phone's store kit as the App Store channel, paying through the local server's payment route.
class StoreKitTest : public PurchaseScreenTest {
 protected:
  void Settings(const std::string& outcome) {
    ShopWorld::WritePaymentSettings(world.data(), outcome, world.server.BaseUrl());
  }
  static void LeaveTransaction(int64_t payer, const std::string& id) {
    std::ofstream(std::filesystem::path(eng::Application::persistentDataPath()) / ios::PurchaseKit::kTransactionsFile,
                  std::ios::app)
        << payer << "\t104\t" << id << "\treceipt-" << id << "\n";
  }
  static size_t Unfinished() { return ios::PurchaseKit::Instance().Unfinished().size(); }
};

TEST_F(StoreKitTest, AnApprovedPurchaseIsPaidSavedCreditedAndThenFinished) {
  world.Enter(world.Shopper(0));
  Settings("approve");
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  // The dearest first: 6480 diamonds.
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(Model().dollar, 6480);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
  EXPECT_FALSE(GlobalSave::GetAppStoreOrder());
  EXPECT_EQ(Unfinished(), 0u);
  BoxManager::removeMessage();

  const struct {
    const char* outcome;
    const char* tip;
  } refusals[] = {{"cancel", "120"}, {"refuse", "120"}, {"fail", "120"}};
  for (const auto& r : refusals) {
    Settings(r.outcome);
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(120)) << r.outcome;
    EXPECT_FALSE(GlobalSave::GetAppStoreOrder()) << r.outcome;
    EXPECT_EQ(Unfinished(), 0u) << r.outcome;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
}

TEST_F(StoreKitTest, TheStartTakesUpThePayersUnfinishedTransactionAndLeavesAnothersAlone) {
  world.Enter(world.Shopper(0));
  const int64_t id = world.account;
  world.server.RecordPayment(id, "T-left");
  LeaveTransaction(id, "T-left");
  LeaveTransaction(id + 77, "T-other");
  // The main scene opens again, as after the next login.
  world.BootMainScene();
  ASSERT_TRUE(world.StepUntil([&] { return world.server.GetPlayer(id)->dollar == 980; }));
  ASSERT_TRUE(world.StepUntil([] { return Unfinished() == 1; }));
  EXPECT_EQ(ios::PurchaseKit::Instance().Unfinished()[0].transactionId, "T-other");
  EXPECT_FALSE(GlobalSave::GetAppStoreOrder());
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 1u);
}

}  // namespace
