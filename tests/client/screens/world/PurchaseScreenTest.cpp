// The currency purchase and the verification of saved orders over the real wire: the main
// scene logged in to the local game server, whose payment ledger decides each order.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PingServer.h"
#include "ShopWorld.h"
#include "core/GlobalSave.h"
#include "core/SceneNames.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "ios/PPStore.h"
#include "ios/PurchaseKit.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/SC30038.h"
#include "protocol/messages/SC30040.h"
#include "protocol/messages/SC30041.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/IAPHelper.h"
#include "screens/world/PPHelper.h"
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
constexpr const char* kProduct = "102";  // goods 2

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

// The preference store on its file in the world's data folder, as the game keeps it; back in
// memory afterwards.
struct FilePrefs {
  explicit FilePrefs(eng::PlayerPrefs::CommitHook hook = {}) {
    eng::PlayerPrefs::ResetForTests(false);
    // As the login scene does at every start: the account keys get their second copy.
    eng::PlayerPrefs::KeepSecondCopy(AccountManager::AccountKeys());
    if (hook) eng::PlayerPrefs::SetCommitHookForTests(std::move(hook));
  }
  ~FilePrefs() { eng::PlayerPrefs::ResetForTests(); }
  FilePrefs(const FilePrefs&) = delete;
  FilePrefs& operator=(const FilePrefs&) = delete;
  // The store read again from its file, as the next start reads it.
  static void Restart() { eng::PlayerPrefs::ResetForTests(false); }
};

// The orders the account's ledger holds as paid, and as credited.
size_t Paid(ShopWorld& world, int64_t account) { return world.server.GetPlayer(account)->payments.size(); }
size_t Credited(ShopWorld& world, int64_t account) {
  const auto payments = world.server.GetPlayer(account)->payments;
  return static_cast<size_t>(
      std::count_if(payments.begin(), payments.end(), [](const auto& p) { return p.second.credited; }));
}

class PurchaseScreenTest : public ::testing::Test {
 protected:
  static LevelUpWorld::Me& Model() { return LevelUpWorld::Model(); }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& item : Purchase()->items) out.push_back(item->name());
    return out;
  }
  void SaveOrder(int64_t payer) {
    ASSERT_TRUE(GlobalSave::SetAppStoreOrder(kOrder, kGoods, kProduct, "receipt-1", payer));
  }
  // A verification reply for the order.
  static std::vector<uint8_t> Verification(std::optional<int32_t> result, const std::string& order = kOrder) {
    return ShopWorld::Verification(kAppStoreChannel, result, kGoods, order);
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
  ASSERT_TRUE(world.server.RecordPayment(world.account, kOrder, kProduct));
  SaveOrder(world.account);
  Open();
  ASSERT_TRUE(Outcome());
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(129));
  EXPECT_TRUE(world.server.Sent(kCSAppStoreList).empty());
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 1u);
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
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
  const std::string unreadable = "The server's answer could not be read. Try again?";
  // The order a recorded reply names: the one verified, another, or none.
  enum class Names { It, Another, None };
  const struct {
    const char* why;
    std::optional<Fault> fault;     // none: the ledger decides
    std::optional<int32_t> stored;  // a recorded reply's result
    bool paidHere, paidElsewhere;
    std::string text;
    bool kept;
    size_t requests;
    Names names = Names::It;
  } cases[] = {
      {"paid here: credited", std::nullopt, std::nullopt, true, false, Tip(129), false, 1},
      // Saved by an earlier run, as each order here is: said to be so.
      {"never paid", std::nullopt, std::nullopt, false, false, Tip(253), false, 6},
      {"paid by another account", std::nullopt, std::nullopt, false, true, Tip(127), false, 6},
      // Neither a credit nor the word that it was never paid: kept.
      {"refused", std::nullopt, -4, false, false, Tip(128), true, 6},
      {"not verified six times", std::nullopt, 1, false, false, Tip(125), true, 6},
      {"pending", std::nullopt, -2, false, false, Tip(126), true, 6},
      {"an unknown code", std::nullopt, 7, false, false, Tip(123), true, 6},
      {"no result at all", std::nullopt, PurchaseHelper::kNoResult, false, false, Tip(123), true, 6},
      // "Verified" and no diamonds, but for another order or none: applied to nothing.
      {"verified for another order", std::nullopt, 0, true, false, Tip(123), true, 6, Names::Another},
      {"verified for no order", std::nullopt, 0, true, false, Tip(123), true, 6, Names::None},
      // A reply that cannot be applied ends its request at once, without a second credit: the
      // server tells a verification asked again by its order id, so the box offers to send it
      // again; the order is kept.
      {"a cut reply", Fault::Cut().Times(1), std::nullopt, true, false, unreadable, true, 1},
      {"no reply", Fault::Silent().Times(1), std::nullopt, true, false, noAnswer, true, 1},
  };
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  world.UseChannel(channel, tracking.url());
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  world.ExpectLog(eng::LogType::Error, "failed: Truncated or malformed");
  world.ExpectLog(eng::LogType::Error, "it is not applied, and the order is kept");
  const int64_t other = world.server.PutPlayer(world.server.NewPlayer());
  int n = 0;
  for (const auto& c : cases) {
    world.server.ClearFaults();
    const std::string order = std::string(kOrder) + "-" + std::to_string(++n);
    if (c.fault) world.server.SetFault(channel.verifyRequest, *c.fault);
    if (c.stored)
      world.server.SetFault(
          channel.verifyRequest,
          Fault::Stored(
              channel.verifyReply,
              ShopWorld::Verification(channel, *c.stored == PurchaseHelper::kNoResult ? std::nullopt : c.stored, kGoods,
                                      c.names == Names::It        ? std::optional<std::string>(order)
                                      : c.names == Names::Another ? std::optional<std::string>(order + "-other")
                                                                  : std::nullopt)));
    if (c.paidHere) {
      ASSERT_TRUE(world.server.RecordPayment(world.account, order, kProduct)) << c.why;
    }
    if (c.paidElsewhere) {
      ASSERT_TRUE(world.server.RecordPayment(other, order, kProduct)) << c.why;
    }
    ASSERT_TRUE(ShopWorld::SaveOrder(channel, order, kGoods, world.account));
    const size_t sent = world.server.Sent(channel.verifyRequest).size();
    const size_t lists = world.server.Sent(channel.listRequest).size();
    const int32_t shown = Model().dollar;
    std::vector<float> at;
    Open();
    ASSERT_TRUE(world.StepUntil(
        [&] {
          const size_t now = world.server.Sent(channel.verifyRequest).size() - sent;
          while (at.size() < now) at.push_back(eng::Time::time());
          return now >= c.requests && WorldScreensWorld::OpenBoxText() == c.text &&
                 !card_net::NetworkSender::Instance().busy;
        },
        30.0f))
        << c.why << ": " << WorldScreensWorld::OpenBoxText();
    EXPECT_EQ(world.server.Sent(channel.verifyRequest).size() - sent, c.requests) << c.why;
    EXPECT_EQ(world.server.Sent(channel.listRequest).size(), lists) << c.why;
    // Retry i waits i seconds of game time after the answer before it (which takes a few frames).
    for (size_t i = 1; i < at.size(); ++i) {
      EXPECT_GE(at[i] - at[i - 1], static_cast<float>(i) - 0.05f) << c.why << " retry " << i;
      EXPECT_LT(at[i] - at[i - 1], static_cast<float>(i) + 1.0f) << c.why << " retry " << i;
    }
    EXPECT_EQ(ShopWorld::SavedOrder(channel).has_value(), c.kept) << c.why;
    if (c.names != Names::It) {
      EXPECT_EQ(Model().dollar, shown) << c.why;
    }
    if (n == 1) {
      EXPECT_EQ(Model().purchaseDollar, 1);
      EXPECT_TRUE(world.StepUntil([&] { return tracking.requests() > 0; }, 5.0f)) << "no payment ping";
    }
    if (!c.fault) {
      // The box's button leads on to the list; an undecided order waits for the next opening.
      ASSERT_TRUE(world.TapYes()) << c.why;
      ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); })) << c.why;
      EXPECT_EQ(world.server.Sent(channel.verifyRequest).size() - sent, c.requests) << c.why;
    }
    BoxManager::removeMessage();
    if (c.kept) {
      // Verified again at the next opening.
      world.server.ClearFaults();
      ASSERT_TRUE(world.server.RecordPayment(world.account, order, kProduct)) << c.why;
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

// A paid order's verification whose reply comes cut or past the waiting box: the server has
// credited it, and the box's OK sends it again by the same order id; the server answers it as it
// did, so the order is credited once and goes, and a late first reply changes nothing after.
TEST_P(VerificationTest, AVerificationSentAgainAfterItsReplyIsLostIsCreditedOnce) {
  const PayChannel& channel = GetParam();
  const struct {
    const char* why;
    Fault fault;
    bool held;  // the first reply comes only once the faults are cleared
    std::string text;
  } cases[] = {
      {"a cut reply", Fault::Cut().Times(1), false, "The server's answer could not be read. Try again?"},
      {"a reply past the box", Fault::Delay(60000).Times(1), true, "The server did not answer. Tap OK to try again."},
  };
  bool holding = false;
  world.SetHeldByPartner({[&] { return world.server.HeldGameRequests() + (holding ? 1 : 0); },
                          [this] { return world.server.HoldsUpdateFile(); }});
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  world.UseChannel(channel, tracking.url());
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  world.ExpectLog(eng::LogType::Error, "failed: Truncated or malformed");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string order = std::string(kOrder) + "-" + std::to_string(++n);
    ASSERT_TRUE(world.server.RecordPayment(world.account, order, kProduct));
    ASSERT_TRUE(ShopWorld::SaveOrder(channel, order, kGoods, world.account));
    const int32_t before = world.server.GetPlayer(world.account)->dollar;
    const size_t sent = world.server.Sent(channel.verifyRequest).size();
    world.server.SetFault(channel.verifyRequest, c.fault);
    holding = c.held;
    Open();
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == c.text; }, 30.0f))
        << WorldScreensWorld::OpenBoxText();
    // The server credited the order on the first request.
    EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, before + 300);
    EXPECT_TRUE(ShopWorld::SavedOrder(channel));
    ASSERT_TRUE(world.TapYes());
    ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }, 30.0f))
        << WorldScreensWorld::OpenBoxText();
    EXPECT_EQ(world.server.Sent(channel.verifyRequest).size() - sent, 2u);
    EXPECT_FALSE(ShopWorld::SavedOrder(channel));
    EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, before + 300);
    EXPECT_EQ(Model().dollar, before + 300);
    holding = false;
    world.server.ClearFaults();
    ASSERT_TRUE(world.StepUntil([&] { return world.server.HeldGameRequests() == 0; }));
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(Model().dollar, before + 300);
    EXPECT_EQ(Credited(world, world.account), static_cast<size_t>(n));
    BoxManager::removeMessage();
  }
}

INSTANTIATE_TEST_SUITE_P(OnEveryChannel, VerificationTest,
                         ::testing::Values(kAppStoreChannel, kIAppPayChannel, kPPChannel),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved orders of each kind, read back from the preference file as a restart reads it: whether
// the logged-in account may buy, who is credited, and when the order goes. The payer's opening
// of the purchase screen settles its order; an order whose payer cannot be read is settled by
// whoever opens it, and credited where the server's ledger says it was paid. Once the server
// has decided, no order blocks a purchase.
TEST_F(PurchaseScreenTest, NoSavedOrderBlocksPurchasesOnceTheServerHasDecidedIt) {
  FilePrefs prefs;
  world.Enter(world.Shopper(0));
  ShopWorld::WritePaymentSettings(world.data(), "approve", world.server.BaseUrl());
  world.ExpectLog(eng::LogType::Error, "is damaged");
  world.ExpectLog(eng::LogType::Error, "cannot be told for sure");
  const int64_t me = world.account;
  const int64_t other = world.server.PutPlayer(world.Shopper(0));
  enum class Payer { Me, Other, Unreadable };
  const struct {
    const char* why;
    Payer saved;                         // the payer as the file holds it
    bool paidByMe;                       // whose payment the ledger holds
    std::optional<int32_t> firstAnswer;  // every verification of the first opening answers so
    int32_t tip;                         // the first opening's box; 0: the list at once
    bool mayBuy;                         // after the first opening
  } cases[] = {
      {"another account's order", Payer::Other, false, std::nullopt, 0, true},
      {"an unreadable payer who is this account", Payer::Unreadable, true, std::nullopt, 129, true},
      {"an unreadable payer who is another account", Payer::Unreadable, false, std::nullopt, 127, true},
      {"this account's order left pending", Payer::Me, true, PurchaseHelper::kPending, 126, false},
  };
  const auto buyDearest = [&](const std::string& outcome) {
    Open();
    EXPECT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    EXPECT_TRUE(world.Tap(Purchase()->items[0]));
    EXPECT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == outcome; }, 30.0f))
        << WorldScreensWorld::OpenBoxText();
    BoxManager::removeMessage();
  };
  int32_t myDiamonds = 0, othersDiamonds = 0;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string order = "T-" + std::to_string(++n);
    const int64_t paidBy = c.paidByMe ? me : other;
    ASSERT_TRUE(world.server.RecordPayment(paidBy, order, kProduct));
    ASSERT_TRUE(GlobalSave::SetAppStoreOrder(order, kGoods, kProduct, "receipt", c.saved == Payer::Me ? me : other));
    if (c.saved == Payer::Unreadable) {
      // One byte of the payer's entry changed in both copies: the entry is lost, the rest of the
      // order read.
      for (const auto& file : {eng::PlayerPrefs::FilePath(), eng::PlayerPrefs::KeptFilePath()}) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("Payer\t" + std::to_string(other) + "\t");
        ASSERT_NE(at, std::string::npos) << file;
        text[at + 6] = text[at + 6] == '9' ? '8' : '9';
        std::ofstream(file, std::ios::trunc) << text;
      }
    }
    FilePrefs::Restart();
    ASSERT_EQ(ShopWorld::SavedOrder(kAppStoreChannel)->payer, c.saved == Payer::Unreadable ? GlobalSave::kUnknownPayer
                                                              : c.saved == Payer::Me       ? me
                                                                                           : other);
    if (c.firstAnswer)
      world.server.SetFault(kCSAppStoreVerify, Fault::Stored(kSCAppStoreVerify, Verification(*c.firstAnswer, order)));
    const size_t sent = world.server.Sent(kCSAppStoreVerify).size();

    Open();
    if (c.tip) {
      ASSERT_TRUE(world.StepUntil(
          [&] { return WorldScreensWorld::OpenBoxText() == Tip(c.tip) && !card_net::NetworkSender::Instance().busy; },
          30.0f))
          << WorldScreensWorld::OpenBoxText();
      // The box's button leads on to the list, whatever the server said.
      ASSERT_TRUE(world.TapYes());
    }
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size() - sent, c.tip ? (c.tip == 129 ? 1u : 6u) : 0u);
    const bool kept = c.saved == Payer::Other || c.firstAnswer;
    EXPECT_EQ(ShopWorld::SavedOrder(kAppStoreChannel).has_value(), kept);
    othersDiamonds += c.paidByMe || kept ? 0 : 300;
    myDiamonds += c.paidByMe && !kept ? 300 : 0;
    EXPECT_EQ(world.server.GetPlayer(other)->dollar, othersDiamonds);
    world.server.ClearFaults();
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    ASSERT_TRUE(world.StepUntil(
        [&] { return WorldScreensWorld::OpenBoxText() == (c.mayBuy ? Tip(129) : PurchaseHelper::kEarlierOrderText); },
        30.0f))
        << WorldScreensWorld::OpenBoxText();
    myDiamonds += c.mayBuy ? 6480 : 0;
    BoxManager::removeMessage();

    if (kept) {
      // The payer's next start settles it, or for this account the next opening.
      if (c.saved == Payer::Other) {
        ASSERT_TRUE(world.LogInAgain(other));
      } else {
        Open();
      }
      ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }, 30.0f));
      BoxManager::removeMessage();
      (c.paidByMe ? myDiamonds : othersDiamonds) += 300;
      if (c.saved == Payer::Other) {
        ASSERT_TRUE(world.LogInAgain(me));
      }
    }
    EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
    FilePrefs::Restart();
    EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
    // Decided: the account buys.
    buyDearest(Tip(129));
    myDiamonds += 6480;
    EXPECT_EQ(world.server.GetPlayer(me)->dollar, myDiamonds);
    EXPECT_EQ(world.server.GetPlayer(other)->dollar, othersDiamonds);
  }
  for (const int64_t account : {me, other}) EXPECT_EQ(Credited(world, account), Paid(world, account)) << account;
}

// An update switched the build's payment channel while an order waited: the order is verified
// through the channel that took it, at the next start or at the purchase window's opening, and
// credited once.
TEST_F(PurchaseScreenTest, AnOrderLeftOnAnotherChannelIsVerifiedThroughThatChannel) {
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  const struct {
    PayChannel paidOn, now;
    bool atStart;  // else at the window's opening
  } cases[] = {
      {kIAppPayChannel, kAppStoreChannel, true},
      {kAppStoreChannel, kIAppPayChannel, true},
      {kPPChannel, kIAppPayChannel, false},
      {kIAppPayChannel, kPPChannel, false},
  };
  int32_t credited = 0;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paidOn.name) + " -> " + c.now.name);
    const std::string order = "switched-" + std::to_string(++n);
    ASSERT_TRUE(world.server.RecordPayment(world.account, order, kProduct));
    ASSERT_TRUE(ShopWorld::SaveOrder(c.paidOn, order, kGoods, world.account));
    world.UseChannel(c.now, tracking.url());
    const size_t byItsChannel = world.server.Sent(c.paidOn.verifyRequest).size();
    const size_t byTheBuilds = world.server.Sent(c.now.verifyRequest).size();
    if (c.atStart) {
      ASSERT_TRUE(world.LogInAgain(world.account));
    } else {
      Open();
    }
    ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }))
        << WorldScreensWorld::OpenBoxText();
    BoxManager::removeMessage();
    EXPECT_EQ(world.server.Sent(c.paidOn.verifyRequest).size(), byItsChannel + 1);
    EXPECT_EQ(world.server.Sent(c.now.verifyRequest).size(), byTheBuilds);
    EXPECT_TRUE(ShopWorld::SavedOrders(c.paidOn).empty());
    credited += 300;
    EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, credited);
  }
}

// A verification that falls due while another request is in flight waits for that one to end,
// then goes.
TEST_F(PurchaseScreenTest, ARetryDueWhileAnotherRequestIsInFlightGoesOnceThatOneEnds) {
  world.Enter(world.Shopper(0));
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  ASSERT_TRUE(world.server.RecordPayment(world.account, kOrder, kProduct));
  SaveOrder(world.account);
  world.server.SetFault(kCSAppStoreVerify, Fault::Stored(kSCAppStoreVerify, Verification(1)).Times(1));
  Open();
  ASSERT_TRUE(world.StepUntil([&] {
    return world.server.Sent(kCSAppStoreVerify).size() == 1 && !card_net::NetworkSender::Instance().busy &&
           PurchaseHelper::Instance().retryDelay > 0.0f;
  }));
  // Another request, held by the server past the retry's time.
  world.server.SetFault(kCSAppStoreList, Fault::Silent());
  card_net::NetworkSender::Instance().RequestAppStoreProductList([](bool) {});
  world.StepUntil([] { return false; }, 2.0f);
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 1u);
  EXPECT_TRUE(PurchaseHelper::Instance().Busy());
  world.server.ClearFaults();
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), 2u);
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
  EXPECT_EQ(world.CountLog(eng::LogType::Error, "request dropped"), 0u);
}

// The disk refuses the store's file (a folder stands where it goes) on each channel: the
// purchase ends unpaid before the channel is asked, with the box that says to make room, and
// once the disk takes the file again the next purchase is paid (the PP store, which pays nothing
// on this build, is asked then).
class RefusedSaveTest : public PurchaseScreenTest, public ::testing::WithParamInterface<PayChannel> {};

TEST_P(RefusedSaveTest, ARefusedSaveEndsThePurchaseUnpaidAndTheNextOneGoesThrough) {
  const PayChannel& channel = GetParam();
  const bool pp = channel.style == kPPChannel.style;
  FilePrefs prefs;
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  world.UseChannel(channel, tracking.url());
  ShopWorld::WritePaymentSettings(world.data(), "approve", world.server.BaseUrl());
  world.ExpectLog(eng::LogType::Error, "preferences: cannot save");
  world.ExpectLog(eng::LogType::Error, "purchase: ");
  const std::filesystem::path file = eng::PlayerPrefs::FilePath();
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    if (refused) {
      std::filesystem::remove(file);
      std::filesystem::create_directories(file);
      std::ofstream(file / "kept") << "x";
    }
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    const int32_t tip = refused ? 270 : pp ? 120 : 129;
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(tip); }, 30.0f))
        << WorldScreensWorld::OpenBoxText();
    EXPECT_TRUE(ShopWorld::SavedOrders(channel).empty());
    EXPECT_EQ(ios::PPStore::calls().size(), pp && !refused ? 1u : 0u);
    EXPECT_EQ(Paid(world, world.account), refused || pp ? 0u : 1u);
    EXPECT_TRUE(ios::PurchaseKit::Instance().Unfinished().empty());
    BoxManager::removeMessage();
    if (refused) std::filesystem::remove_all(file);
  }
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, pp ? 0 : 6480);
  // The refused order was never written, not even by a later save.
  FilePrefs::Restart();
  EXPECT_TRUE(ShopWorld::SavedOrders(channel).empty());
}

INSTANTIATE_TEST_SUITE_P(OnEveryChannel, RefusedSaveTest,
                         ::testing::Values(kAppStoreChannel, kIAppPayChannel, kPPChannel),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way back to the login ends the session's purchase: the retry it was waiting for goes
// out in no later session, and the saved order waits for its payer's next start.
TEST_F(PurchaseScreenTest, EveryWayBackToTheLoginDropsThePendingRetryAndKeepsTheOrderForItsPayer) {
  world.Enter(world.Shopper(0));
  const int64_t payer = world.account;
  const int64_t other = world.server.PutPlayer(world.Shopper(0));
  const struct {
    const char* why;
    std::function<void()> leave;
  } ways[] = {
      {"the menu's logout",
       [] {
         ShopWorld::MainRoot()->OnHelpWindow();
         ShopWorld::MainRoot()->getController(Index::Help)->GetComponent<HelpWindowController>()->OnReturnToLogin();
       }},
      {"an error's way back", [] { BoxManager::ReturnLoginScene({}); }},
      {"the PP store's logout",
       [] {
         PPHelper::Ensure();
         eng::GameObject::Find(PPHelper::kObjectName)->GetComponent<PPHelper>()->PPLogout();
       }},
  };
  int n = 0;
  for (const auto& w : ways) {
    const std::string order = std::string(kOrder) + "-" + std::to_string(++n);
    ASSERT_TRUE(GlobalSave::SetAppStoreOrder(order, kGoods, kProduct, "receipt-1", payer));
    // Not verified yet: the next try waits.
    world.server.SetFault(kCSAppStoreVerify, Fault::Stored(kSCAppStoreVerify, Verification(1, order)));
    const size_t sent = world.server.Sent(kCSAppStoreVerify).size();
    Open();
    ASSERT_TRUE(world.StepUntil([&] {
      return world.server.Sent(kCSAppStoreVerify).size() == sent + 1 && !card_net::NetworkSender::Instance().busy &&
             PurchaseHelper::Instance().retryDelay > 0.0f;
    })) << w.why;
    w.leave();
    ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; })) << w.why;
    world.server.ClearFaults();
    // Another account's session: nothing of the payer's order is sent, nor taken up.
    ASSERT_TRUE(world.LogInAgain(other)) << w.why;
    world.StepUntil([] { return false; }, 6.0f);
    EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), sent + 1) << w.why;
    ASSERT_TRUE(ShopWorld::SavedOrder(kAppStoreChannel)) << w.why;

    // The payer's next start settles it.
    ASSERT_TRUE(world.server.RecordPayment(payer, order, kProduct));
    ASSERT_TRUE(world.LogInAgain(payer)) << w.why;
    ASSERT_TRUE(Outcome()) << w.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(129)) << w.why;
    EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel)) << w.why;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(world.server.GetPlayer(payer)->dollar, 3 * 300);
  EXPECT_EQ(world.server.GetPlayer(other)->dollar, 0);
}

// A purchase that cannot start saves and sends nothing. The PP store's payment, which does not
// open on this build, is saved and on disk before the store is asked, and removed once it has
// not opened.
TEST_F(PurchaseScreenTest, APurchaseThatCannotStartOrWhosePaymentDoesNotOpenLeavesNothing) {
  // Each save of the preference store: whether it held the PP order, and the PP payments asked
  // by then.
  std::vector<std::pair<bool, size_t>> saves;
  FilePrefs prefs([&](const std::string&) {
    saves.emplace_back(ShopWorld::SavedOrder(kPPChannel).has_value(), ios::PPStore::calls().size());
    return true;
  });
  world.Enter(world.Shopper(0));
  msg::SC30038 oddWares;
  msg::ProductInfo p;
  p.SetGoodsId(1);
  p.SetProductId("p6");
  p.SetGoodsIcon("icon");
  p.SetGoodsNumber(60);
  p.SetGoodsPrice("6.00");
  p.SetGoodsName("name");
  p.SetGoodDec("dec");
  oddWares.AddProduct(std::move(p));
  const struct {
    const char* why;
    PayChannel channel;
    bool listChanged;  // the tapped item names no product any more
    int32_t tip;
  } cases[] = {
      {"no product", kAppStoreChannel, true, 119},
      {"a wares id that is not a number", kIAppPayChannel, false, 119},
      {"the PP store's payment does not open", kPPChannel, false, 120},
  };
  world.ExpectLog(eng::LogType::Log, "PP store: this build has no PP store payment");
  for (const auto& c : cases) {
    world.UseChannel(c.channel, world.server.BaseUrl());
    world.server.ClearFaults();
    if (c.channel.style == kIAppPayChannel.style)
      world.server.SetFault(c.channel.listRequest, Fault::Stored(20096, oddWares.ToByteArray()));
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); })) << c.why;
    const auto item = Purchase()->items[0];
    if (c.listChanged) item->SetName("gone");
    ASSERT_TRUE(world.Tap(item)) << c.why;
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(c.tip); })) << c.why;
    EXPECT_FALSE(ShopWorld::SavedOrder(c.channel)) << c.why;
    EXPECT_TRUE(world.server.Sent(c.channel.verifyRequest).empty()) << c.why;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(ios::PPStore::calls(), std::vector<std::string>{ios::PPStore::kPayCall});
  const std::pair<bool, size_t> savedBeforeAsking{true, 0};
  EXPECT_NE(std::find(saves.begin(), saves.end(), savedBeforeAsking), saves.end());
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.back(), (std::pair<bool, size_t>{false, 1}));
  EXPECT_EQ(Paid(world, world.account), 0u);
}

// The PP store's answer to an open payment: only a refusal, a cancel or a failure says nothing
// was paid. After a damaged or unknown text the money may have gone: the order stays, and the
// next opening verifies it with the server.
TEST_F(PurchaseScreenTest, APPAnswerThatIsNoRefusalKeepsTheOrderForTheNextOpeningsVerification) {
  world.Enter(world.Shopper(0));
  world.UseChannel(kPPChannel, world.server.BaseUrl());
  const struct {
    const char* text;
    bool kept;
  } answers[] = {{"1", false}, {"2", false}, {"-1", false}, {"E_UNEXPECTED", true}, {"", true}, {"0\x01", true}};
  PPHelper::Ensure();
  const auto pp = eng::GameObject::Find(PPHelper::kObjectName)->GetComponent<PPHelper>();
  int n = 0;
  int credited = 0;
  for (const auto& a : answers) {
    SCOPED_TRACE(std::string("the answer \"") + a.text + "\"");
    const std::string order = "pp-" + std::to_string(++n);
    ASSERT_TRUE(GlobalSave::SetPPPayOrder(kGoods, kProduct, order, 30, "uid", 0, world.account));
    // The payment open as the purchase leaves it.
    auto& helper = PurchaseHelper::Instance();
    helper.order = *ShopWorld::SavedOrder(kPPChannel);
    std::string told;
    PurchaseHelper::payFinish = [&](bool, const std::string& text) { told = text; };
    PPHelper::callback = [](const std::string& text) { PurchaseHelper::Instance().PPPayResult(text); };
    pp->PPPayResult(a.text);
    EXPECT_EQ(told, Tip(a.kept ? 123 : 120));
    ASSERT_EQ(ShopWorld::SavedOrder(kPPChannel).has_value(), a.kept);
    if (!a.kept) continue;
    ASSERT_TRUE(world.server.RecordPayment(world.account, order, kProduct));
    Open();
    ASSERT_TRUE(Outcome());
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(129));
    EXPECT_FALSE(ShopWorld::SavedOrder(kPPChannel));
    BoxManager::removeMessage();
    ++credited;
  }
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, credited * 300);
  EXPECT_EQ(credited, 3);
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
      EXPECT_TRUE(world.server.RecordPayment(world.account, "t-9", id));
      IAPHelper::OnTransactionCompleted({id, "t-9", "receipt-9", 1});
      savedWhenPaid = ShopWorld::SavedOrder(kAppStoreChannel).has_value();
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
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
  EXPECT_GT(Model().dollar, 0);
  IAPHelper::store = {};

  // Without a store that may pay: the payment failed, nothing saved or sent.
  BoxManager::removeMessage();
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  const size_t sent = world.server.Sent(kCSAppStoreVerify).size();
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(120));
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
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
  size_t Paid() { return ::Paid(world, world.account); }

  // The first credit's payment ping goes to a server of its own: aimed at the game server, it
  // holds the end of the test for seconds.
  PingServer tracking{std::string(R"({"status":1})")};
};

TEST_F(SecondServiceTest, AnApprovedPaymentIsSavedBeforeTheServiceOpensThenPaidAndCreditedOnce) {
  ASSERT_NO_FATAL_FAILURE(Buy("approve"));
  // Saved as started, bound to the payer, before the service has answered or taken the money.
  const auto started = ShopWorld::SavedOrder(kIAppPayChannel);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->payer, world.account);
  EXPECT_EQ(started->goodsId, 6);
  EXPECT_EQ(started->orderId.rfind(std::to_string(world.account) + "6", 0), 0u) << started->orderId;
  EXPECT_EQ(Paid(), 0u);
  EXPECT_EQ(Verifications(), 0u);
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(Model().dollar, 6480);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
  EXPECT_TRUE(world.server.GetPlayer(world.account)->payments.at(started->orderId).credited);
  EXPECT_FALSE(ShopWorld::SavedOrder(kIAppPayChannel));
  EXPECT_EQ(Verifications(), 1u);
}

// The clock stands still and the saved serial is lost between the purchases: the second order
// id of the instant differs from the first all the same, and each payment is credited.
TEST_F(SecondServiceTest, TwoPurchasesInOneInstantGetTwoIdsTwoPaymentsAndTwoCredits) {
  eng::Clock::SetNow(eng::Clock::Now());
  std::vector<std::string> ids;
  for (int i = 0; i < 2; ++i) {
    eng::PlayerPrefs::DeleteKey(std::string(GlobalSave::OrderSerialKey));
    ASSERT_NO_FATAL_FAILURE(Buy("approve"));
    ASSERT_TRUE(ShopWorld::SavedOrder(kIAppPayChannel));
    ids.push_back(ShopWorld::SavedOrder(kIAppPayChannel)->orderId);
    ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); })) << i;
    BoxManager::removeMessage();
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(Paid(), 2u);
  EXPECT_EQ(Verifications(), 2u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 2 * 6480);
  EXPECT_EQ(Model().dollar, 2 * 6480);
}

// Every order slot of the channel holds another account's undecided order: the purchase is
// refused before the service is asked, and goes through once one of them is decided.
TEST_F(SecondServiceTest, EightOtherAccountsOrdersLeaveNoRoomAndThePurchaseIsRefusedUnpaid) {
  const int64_t other = world.server.PutPlayer(world.Shopper(0));
  for (int32_t slot = 0; slot < GlobalSave::kOrderSlots; ++slot)
    ASSERT_TRUE(ShopWorld::SaveOrder(kIAppPayChannel, "other-" + std::to_string(slot), 1, other + slot));
  ASSERT_NO_FATAL_FAILURE(Buy("approve"));
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(252); }))
      << WorldScreensWorld::OpenBoxText();
  EXPECT_EQ(ShopWorld::SavedOrders(kIAppPayChannel).size(), static_cast<size_t>(GlobalSave::kOrderSlots));
  EXPECT_EQ(Paid(), 0u);
  EXPECT_EQ(Verifications(), 0u);
  BoxManager::removeMessage();

  PurchaseHelper::Instance().RemoveSaveOrder("other-0");
  ASSERT_NO_FATAL_FAILURE(Buy("approve"));
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }))
      << WorldScreensWorld::OpenBoxText();
  EXPECT_EQ(Paid(), 1u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
}

// Only a refusal or a failure says nothing was paid; after an answer the game cannot read the
// order waits for the next opening.
TEST_F(SecondServiceTest, EachOtherAnswerEndsInItsTipAndOnlyARefusalOrFailureDropsTheOrder) {
  const struct {
    const char* outcome;
    int32_t tip;
    bool kept;
  } answers[] = {{"refuse", 121, false}, {"cancel", 122, false}, {"fail", 120, false}, {"odd", 123, true}};
  for (const auto& a : answers) {
    ASSERT_NO_FATAL_FAILURE(Buy(a.outcome));
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(a.tip); })) << a.outcome;
    EXPECT_EQ(ShopWorld::SavedOrder(kIAppPayChannel).has_value(), a.kept) << a.outcome;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(Verifications(), 0u);
  EXPECT_EQ(Paid(), 0u);
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 0);
}

TEST_F(SecondServiceTest, AnUnansweredPaymentKeepsItsOrderWhileTheServiceHoldsItOpen) {
  ASSERT_NO_FATAL_FAILURE(Buy("hold"));
  world.StepUntil([] { return false; }, 2.0f);
  const auto saved = ShopWorld::SavedOrder(kIAppPayChannel);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Verifications(), 0u);
  // A tap while the service holds the payment starts nothing.
  world.Tap(Purchase()->items[0]);
  EXPECT_EQ(ShopWorld::SavedOrder(kIAppPayChannel)->orderId, saved->orderId);
  // Opened again, the window does not check the open payment (found unpaid, it would be dropped):
  // the list shows, and a tap still starts nothing.
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  world.Tap(Purchase()->items[0]);
  world.StepUntil([] { return false; }, 2.0f);
  EXPECT_EQ(Verifications(), 0u);
  EXPECT_EQ(ShopWorld::SavedOrder(kIAppPayChannel)->orderId, saved->orderId);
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
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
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
    EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel)) << r.outcome;
    EXPECT_EQ(Unfinished(), 0u) << r.outcome;
    BoxManager::removeMessage();
  }
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
}

// The store kit cannot keep its transaction in the data folder (a folder stands where its file's
// copy goes): nothing is charged and the box says to make room; once there is room the
// purchase goes through.
TEST_F(StoreKitTest, AKitThatCannotKeepItsTransactionChargesNothingAndSaysToMakeRoom) {
  world.Enter(world.Shopper(0));
  Settings("approve");
  world.ExpectLog(eng::LogType::Error, "store kit: cannot keep transaction");
  const std::filesystem::path obstacle = std::filesystem::path(eng::Application::persistentDataPath()) /
                                         (std::string(ios::PurchaseKit::kTransactionsFile) + ".tmp");
  for (const bool room : {false, true}) {
    SCOPED_TRACE(room ? "room" : "no room");
    if (!room) std::filesystem::create_directories(obstacle / "inside");
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(room ? 129 : 270); }))
        << WorldScreensWorld::OpenBoxText();
    EXPECT_EQ(Paid(world, world.account), room ? 1u : 0u);
    EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
    BoxManager::removeMessage();
    std::filesystem::remove_all(obstacle);
  }
}

// A store adapter that throws ends the purchase as a failed payment: nothing is left waiting,
// and the next tap buys.
TEST_F(StoreKitTest, AStoreThatThrowsEndsThePurchaseAndTheNextTapBuys) {
  world.Enter(world.Shopper(0));
  Settings("approve");
  Open();
  ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
  const auto kit = IAPHelper::store;
  const std::function<void()> throws = [] { throw std::runtime_error("the store went away"); };
  const struct {
    const char* why;
    std::function<void(IAPHelper::Store&)> breakIt;
  } cases[] = {
      {"the product request", [&](auto& s) { s.requestProductData = [&](const std::string&) { throws(); }; }},
      {"the payment", [&](auto& s) { s.purchase = [&](const std::string&, int64_t) { throws(); }; }},
  };
  for (const auto& c : cases) {
    IAPHelper::store = kit;
    c.breakIt(IAPHelper::store);
    ASSERT_TRUE(world.Tap(Purchase()->items[0])) << c.why;
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(120)) << c.why;
    EXPECT_FALSE(PurchaseHelper::Instance().Busy()) << c.why;
    BoxManager::removeMessage();
  }
  IAPHelper::store = kit;
  ASSERT_TRUE(world.Tap(Purchase()->items[0]));
  ASSERT_TRUE(world.StepUntil([] { return WorldScreensWorld::OpenBoxText() == Tip(129); }));
  EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, 6480);
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
  EXPECT_EQ(Unfinished(), 0u);
}

// A store that never answers: its waiting box closes after 15 s with no tip, but a box opened
// over it in the meantime stays.
TEST_F(StoreKitTest, TheStoresWaitClosesOnlyItsOwnBox) {
  world.Enter(world.Shopper(0));
  Settings("hold");
  const struct {
    const char* why;
    const char* later;  // a box opened over the waiting one
  } cases[] = {{"nothing opened since", nullptr}, {"a box opened since", "A later box."}};
  for (const auto& c : cases) {
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); })) << c.why;
    ASSERT_TRUE(world.Tap(Purchase()->items[0])) << c.why;
    ASSERT_TRUE(ShopWorld::OpenBox()) << c.why;
    if (c.later) BoxManager::showMessage(c.later, "");
    world.StepUntil([] { return false; }, 14.0f);
    EXPECT_TRUE(ShopWorld::OpenBox()) << c.why;
    world.StepUntil([] { return false; }, 1.5f);
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.later ? c.later : "") << c.why;
    BoxManager::removeMessage();
  }
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
  EXPECT_TRUE(world.server.Sent(kCSAppStoreVerify).empty());
}

// A thousand store transactions earlier runs left unfinished, twenty of them paid, and one of
// another account's: the next start verifies every one of the payer's, one request each, credits
// each paid one once, finishes the rest, leaves the other account's alone, and says so in one box.
TEST_F(StoreKitTest, TheStartVerifiesEveryLeftTransactionOfThePayerAndTellsOnceWhatItFound) {
  world.Enter(world.Shopper(0));
  const int64_t id = world.account;
  constexpr int kLeft = 1000, kPaidEvery = 50;
  {
    std::ofstream kit(std::filesystem::path(eng::Application::persistentDataPath()) /
                      ios::PurchaseKit::kTransactionsFile);
    for (int i = 0; i < kLeft; ++i) {
      const std::string t = "T-left-" + std::to_string(i);
      if (i % kPaidEvery == kPaidEvery - 1) {
        ASSERT_TRUE(world.server.RecordPayment(id, t, "104"));
      }
      kit << id << "\t104\t" << t << "\treceipt-" << t << "\n";
    }
  }
  LeaveTransaction(id + 77, "T-other");
  const int paid = kLeft / kPaidEvery;
  // Its settling outlasts the login's own wait: each verification takes a few frames here.
  static_cast<void>(world.LogInAgain(id));
  ASSERT_TRUE(world.StepUntil(
      [] { return !PurchaseHelper::Instance().VerifyingAtStart() && !card_net::NetworkSender::Instance().busy; },
      kLeft * 4 * eng::test::World::kStep));
  EXPECT_EQ(Unfinished(), 1u);
  EXPECT_EQ(world.server.Sent(kCSAppStoreVerify).size(), static_cast<size_t>(kLeft));
  EXPECT_EQ(ios::PurchaseKit::Instance().Unfinished()[0].transactionId, "T-other");
  EXPECT_EQ(world.server.GetPlayer(id)->dollar, paid * 980);
  EXPECT_EQ(Model().dollar, paid * 980);
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), Tip(129) + "\n" + std::to_string(kLeft - paid) +
                                                  " purchases that earlier runs of the game left unfinished were never "
                                                  "paid, so nothing was charged for them.");
  EXPECT_FALSE(ShopWorld::SavedOrder(kAppStoreChannel));
}

// The pay route answers the store kit and the second service as a failing or misrouted service
// would, having taken the money or not: only its refusal drops the purchase; after any other
// answer the transaction and the order are kept, the box says the purchase is being checked,
// and the next start credits it once when it was paid and drops it when not.
class PayRouteTest : public PurchaseScreenTest, public ::testing::WithParamInterface<PayChannel> {};

TEST_P(PayRouteTest, OnlyTheRoutesRefusalDropsAPurchaseAndAnyOtherAnswerKeepsItUntilTheServerDecides) {
  const PayChannel& channel = GetParam();
  const struct {
    const char* why;
    bool takesMoney;
    int status;
    const char* body;
  } cases[] = {
      {"refused", false, 404, "not paid"},
      {"paid, then a server error", true, 500, ""},
      {"paid, then a gateway's error", true, 502, "<html>Bad Gateway</html>"},
      {"paid, then an empty body", true, 200, ""},
      {"paid, then an unknown body", true, 200, "ok"},
      {"not paid, then a server error", false, 500, ""},
  };
  PingServer tracking(std::string(R"({"status":1})"));
  world.Enter(world.Shopper(0));
  world.UseChannel(channel, tracking.url());
  world.ExpectLog(eng::LogType::Warning, "which decides nothing");
  std::atomic<size_t> now{0};
  httplib::Server route;
  route.Get(std::string(GameServer::PaymentPath) + "([0-9]+)/([A-Za-z0-9_.-]+)/([A-Za-z0-9_.-]+)",
            [&](const httplib::Request& req, httplib::Response& res) {
              const auto& c = cases[now.load()];
              if (c.takesMoney) {
                EXPECT_TRUE(world.server.RecordPayment(world.account, req.matches[2], req.matches[3]));
              }
              res.status = c.status;
              res.set_content(c.body, "text/plain");
            });
  const int port = route.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { route.listen_after_bind(); });
  int32_t paid = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.why);
    now = i;
    ShopWorld::WritePaymentSettings(world.data(), "approve", "http://127.0.0.1:" + std::to_string(port));
    Open();
    ASSERT_TRUE(world.StepUntil([] { return !Purchase()->items.empty(); }));
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    const bool refused = c.status == 404;
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(refused ? 120 : 123); }, 30.0f))
        << WorldScreensWorld::OpenBoxText();
    EXPECT_EQ(ShopWorld::SavedOrders(channel).size(), refused ? 0u : 1u);
    EXPECT_EQ(ios::PurchaseKit::Instance().Unfinished().size(), !refused && channel.style == kAppStoreChannel.style);
    BoxManager::removeMessage();
    if (refused) continue;
    // The box's button leads to the list: the order waits, and blocks a second payment.
    ASSERT_TRUE(world.Tap(Purchase()->items[0]));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), PurchaseHelper::kEarlierOrderText);
    BoxManager::removeMessage();
    ASSERT_TRUE(world.LogInAgain(world.account));
    ASSERT_TRUE(world.StepUntil([&] { return WorldScreensWorld::OpenBoxText() == Tip(c.takesMoney ? 129 : 253); }))
        << WorldScreensWorld::OpenBoxText();
    EXPECT_TRUE(ShopWorld::SavedOrders(channel).empty());
    EXPECT_TRUE(ios::PurchaseKit::Instance().Unfinished().empty());
    BoxManager::removeMessage();
    paid += c.takesMoney ? 6480 : 0;
    EXPECT_EQ(world.server.GetPlayer(world.account)->dollar, paid);
    EXPECT_EQ(Model().dollar, paid);
  }
  route.stop();
  serving.join();
  EXPECT_EQ(Credited(world, world.account), 4u);
}

INSTANTIATE_TEST_SUITE_P(OnEachPayingChannel, PayRouteTest, ::testing::Values(kAppStoreChannel, kIAppPayChannel),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
