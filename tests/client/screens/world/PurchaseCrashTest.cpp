// A game killed in the middle of a purchase on each payment channel, and the next run on the same
// data folder: no paid order lost, none credited twice, none credited without a payment. The
// killed run is a process of its own against this test's local game server.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PingServer.h"
#include "ShopWorld.h"
#include "core/GlobalSave.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "ios/PurchaseKit.h"
#include "ios/ScriptMessages.h"
#include "ios/SynchronousLoad.h"
#include "player/login/AccountManager.h"
#include "protocol/net/HTTPClientAPI.h"
#include "screens/world/IAPHelper.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PurchaseHelper.h"

extern char** environ;

namespace {

constexpr int32_t kStoreVerify = 20101;
constexpr int32_t kDearest = 6480;  // the diamonds of the product the window shows first
constexpr int32_t kDearestGoods = 6;
// How the killed run finds the server, the data folder, its account and where to die.
constexpr const char* kCrashServer = "PURCHASE_CRASH_SERVER";
constexpr const char* kCrashData = "PURCHASE_CRASH_DATA";
constexpr const char* kCrashAccount = "PURCHASE_CRASH_ACCOUNT";
constexpr const char* kCrashPoint = "PURCHASE_CRASH_POINT";
constexpr const char* kCrashStyle = "PURCHASE_CRASH_STYLE";
constexpr const char* kCrashKey = "PURCHASE_CRASH_KEY";  // the account's device key
// How a killed run that was not killed ended.
constexpr int kNoWindow = 3;
constexpr int kNotKilled = 4;

// Where the first run dies.
constexpr const char* kPaidUnanswered = "paid";  // the channel took the money, the game not told
constexpr const char* kPaymentOpen = "open";     // the channel holds the payment, nothing paid
constexpr const char* kVerifySent = "sent";      // the server has the verification, no answer
constexpr const char* kCreditHeld = "credited";  // the server credited it, its reply held

eng::Ref<PurchaseController> Window() {
  const auto go = ShopWorld::MainRoot()->getController(MainUILogic::ChildIndex::Purchase);
  return go ? go->GetComponent<PurchaseController>() : eng::Ref<PurchaseController>();
}

void WriteStoreSettings(const std::filesystem::path& data, const std::string& outcome, const std::string& server) {
  ShopWorld::WritePaymentSettings(data, outcome, server);
}

const PayChannel& ChannelOf(int32_t style) {
  for (const PayChannel* c : {&kIAppPayChannel, &kPPChannel})
    if (c->style == style) return *c;
  return kAppStoreChannel;
}

// Login as the account with its data, the main scene and window 36 opened; `beforeOpen` runs
// once the account is in.
bool OpenWindowAs(ShopWorld& world, int64_t account, const std::function<void()>& beforeOpen = {}) {
  if (!world.LogInAgain(account)) return false;
  if (beforeOpen) beforeOpen();
  ShopWorld::MainRoot()->ReturnToMainUI();
  ShopWorld::MainRoot()->OnPurchaseWindow();
  return ShopWorld::Current() == MainUILogic::ChildIndex::Purchase;
}
bool ListShown(ShopWorld& world) {
  return world.StepUntil([] { return Window() && !Window()->items.empty(); }, 30.0f);
}

// The first run: buys the dearest product on the channel and dies at the point, by itself or
// killed by the test watching the server. The PP store pays nothing on this build: its run
// starts from the order that store's success saves, paid, and has window 36 verify it.
TEST(PurchaseCrashFirstRun, DISABLED_KilledMidPurchase) {
  const char* server = std::getenv(kCrashServer);
  const char* data = std::getenv(kCrashData);
  const char* account = std::getenv(kCrashAccount);
  const char* point = std::getenv(kCrashPoint);
  const char* style = std::getenv(kCrashStyle);
  const char* key = std::getenv(kCrashKey);
  ASSERT_TRUE(server && data && account && point && style && key);
  ShopWorld world;
  card_net::HTTPClientAPI::serverUri = std::string(server) + GameServer::GamePath;
  eng::Application::SetPersistentDataPath(data);
  eng::PlayerPrefs::ResetForTests(false);
  // A killed run never removes its own folder.
  std::filesystem::remove_all(world.data());
  // The device holds the account's key, as its first login left it.
  AccountManager::KeepGuest(AccountManager::CurrentServer(), std::stoll(account), key);
  const std::string where = point;
  const PayChannel& channel = ChannelOf(std::stoi(style));
  WriteStoreSettings(data, where == kPaymentOpen ? "hold" : "approve", server);
  world.UseChannel(channel, server);
  const std::function<void()> paidByPP = [&] {
    const std::string order = PurchaseHelper::GenerateOrderString(kDearestGoods);
    if (!ShopWorld::SaveOrder(channel, order, kDearestGoods, std::stoll(account))) std::_Exit(kNoWindow);
    ios::SynchronousLoad::Get(std::string(server) + GameServer::PaymentPath + account + "/" + order + "/" +
                              std::to_string(100 + kDearestGoods));
  };
  if (!OpenWindowAs(world, std::stoll(account), channel.style == kPPChannel.style ? paidByPP : std::function<void()>()))
    std::_Exit(kNoWindow);
  if (channel.style == kPPChannel.style) {
    world.StepUntil([] { return false; }, 20.0f);
    std::_Exit(kNotKilled);
  }
  if (!ListShown(world)) std::_Exit(kNoWindow);
  if (where == kPaidUnanswered) {
    // The channel's answer never reaches the game.
    ios::PurchaseKit::Instance().SetEvents({&IAPHelper::OnProductList, nullptr,
                                            [](const ios::PurchaseKit::Transaction&) { ::kill(::getpid(), SIGKILL); },
                                            nullptr, nullptr, nullptr, nullptr});
    ios::ScriptMessages::SetHandler(
        [](const std::string&, const std::string&, const std::string&) { ::kill(::getpid(), SIGKILL); });
  }
  world.Tap(Window()->items[0]);
  if (where == kPaymentOpen) {
    world.StepUntil([] { return false; }, 0.5f);
    ::kill(::getpid(), SIGKILL);
  }
  world.StepUntil([] { return false; }, 20.0f);
  std::_Exit(kNotKilled);
}

// Where the first run dies, on which channel.
struct KillPoint {
  PayChannel channel;
  const char* point;
};

class PurchaseCrashTest : public ::testing::TestWithParam<KillPoint> {
 protected:
  // Back to the store in memory, so that nothing writes into the world's folder once it is gone.
  ~PurchaseCrashTest() override { eng::PlayerPrefs::ResetForTests(); }
  // Runs the first run as the account to the point; fails when it was not killed there.
  void KillFirstRun(int64_t account, const std::string& point) {
    const std::string base = world.server.BaseUrl();
    const int32_t verify = channel.verifyRequest;
    std::vector<std::string> environment{std::string(kCrashServer) + "=" + base,
                                         std::string(kCrashData) + "=" + world.data().string(),
                                         std::string(kCrashAccount) + "=" + std::to_string(account),
                                         std::string(kCrashPoint) + "=" + point,
                                         std::string(kCrashStyle) + "=" + std::to_string(channel.style),
                                         std::string(kCrashKey) + "=" + world.server.AddDeviceKey(account)};
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=PurchaseCrashFirstRun.*",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    if (point == kVerifySent) world.server.SetFault(verify, Fault::Silent());
    if (point == kCreditHeld) world.server.SetFault(verify, Fault::Delay(20000));
    const size_t verifications = world.server.Sent(verify).size();
    const auto reached = [&] {
      if (point == kVerifySent) return world.server.Sent(verify).size() > verifications;
      if (point == kCreditHeld) return world.server.GetPlayer(account)->dollar > 0;
      return false;
    };
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
      if (reached() || waited == 6000) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ASSERT_LT(waited, 6000) << "the first run did not reach " << point;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    world.server.ClearFaults();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the first run was not killed " << point << ": status " << status;
    // The next run reads what the killed one left.
    eng::PlayerPrefs::ResetForTests(false);
  }
  // The ledger of the account: the orders paid and those credited.
  std::pair<std::vector<std::string>, std::vector<std::string>> Ledger(int64_t account) {
    std::vector<std::string> paid, credited;
    const auto player = world.server.GetPlayer(account);
    for (const auto& [order, payment] : player->payments) {
      paid.push_back(order);
      if (payment.credited) credited.push_back(order);
    }
    return {paid, credited};
  }
  // After the second run has settled: nothing saved, nothing unfinished, one credit per payment.
  void ExpectSettled(int64_t account, size_t payments) {
    ASSERT_TRUE(world.StepUntil(
        [&] {
          return !ShopWorld::SavedOrder(channel) && ios::PurchaseKit::Instance().Unfinished().empty() &&
                 !card_net::NetworkSender::Instance().busy;
        },
        30.0f))
        << "left: saved order " << ShopWorld::SavedOrder(channel).has_value() << ", unfinished "
        << ios::PurchaseKit::Instance().Unfinished().size() << ", box " << WorldScreensWorld::OpenBoxText();
    const auto [paid, credited] = Ledger(account);
    EXPECT_EQ(paid.size(), payments);
    EXPECT_EQ(credited, paid);
    EXPECT_EQ(world.server.GetPlayer(account)->dollar, static_cast<int32_t>(kDearest * payments));
  }

  ShopWorld world;
  PayChannel channel = GetParam().channel;
  // The credit's payment ping goes to a server of its own: aimed at the game server, it holds
  // the end of the test for seconds.
  PingServer tracking{std::string(R"({"status":1})")};
};

TEST_P(PurchaseCrashTest, TheNextRunCreditsEachPaymentOnceAndNothingElse) {
  const std::string point = GetParam().point;
  const int64_t a = world.server.PutPlayer(world.Shopper(0));
  ASSERT_NO_FATAL_FAILURE(KillFirstRun(a, point));
  const size_t payments = point == kPaymentOpen ? 0 : 1;
  EXPECT_EQ(Ledger(a).first.size(), payments);
  // Saved as started before the channel opened, and still there: the first run never decided.
  if (channel.style != kAppStoreChannel.style || point == kVerifySent || point == kCreditHeld) {
    const auto saved = ShopWorld::SavedOrder(channel);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->payer, a);
  }
  WriteStoreSettings(world.data(), "approve", world.server.BaseUrl());
  world.UseChannel(channel, tracking.url());
  // The resumed purchase says what it found: credited, or never paid. The saved order, or the
  // store's unfinished transaction, is taken up at the main screen, before the window opens.
  const bool store = channel.style == kAppStoreChannel.style;
  std::string told;
  ASSERT_TRUE(OpenWindowAs(world, a, [&] { told = WorldScreensWorld::OpenBoxText(); }));
  ExpectSettled(a, payments);
  if (store && !payments) {
    // The store never completed the transaction: nothing was saved or left to take up.
    EXPECT_EQ(told, "");
  } else {
    EXPECT_EQ(told, PurchaseHelper::GetDicTip(payments ? PurchaseTip::Verified : PurchaseTip::ResumedUnpaid));
  }
}

INSTANTIATE_TEST_SUITE_P(
    KilledWhen, PurchaseCrashTest,
    ::testing::Values(KillPoint{kAppStoreChannel, kPaidUnanswered}, KillPoint{kAppStoreChannel, kPaymentOpen},
                      KillPoint{kAppStoreChannel, kVerifySent}, KillPoint{kAppStoreChannel, kCreditHeld},
                      KillPoint{kIAppPayChannel, kPaidUnanswered}, KillPoint{kIAppPayChannel, kPaymentOpen},
                      KillPoint{kIAppPayChannel, kVerifySent}, KillPoint{kIAppPayChannel, kCreditHeld},
                      KillPoint{kPPChannel, kVerifySent}, KillPoint{kPPChannel, kCreditHeld}),
    [](const auto& info) { return std::string(info.param.channel.name) + "_" + info.param.point; });

// Another account's session on the same installation: the payer's saved order waits for it.
using PayerCrashTest = PurchaseCrashTest;

TEST_P(PayerCrashTest, APayersOrderOutlivesAnotherAccountsSessionAndIsCreditedToThePayer) {
  const int64_t a = world.server.PutPlayer(world.Shopper(0));
  const int64_t b = world.server.PutPlayer(world.Shopper(0));
  ASSERT_NO_FATAL_FAILURE(KillFirstRun(a, kVerifySent));
  ASSERT_TRUE(ShopWorld::SavedOrder(channel));
  ASSERT_EQ(ShopWorld::SavedOrder(channel)->payer, a);
  WriteStoreSettings(world.data(), "approve", world.server.BaseUrl());
  world.UseChannel(channel, tracking.url());

  const size_t verifications = world.server.Sent(channel.verifyRequest).size();
  ASSERT_TRUE(OpenWindowAs(world, b));
  ASSERT_TRUE(ListShown(world));
  EXPECT_EQ(world.server.Sent(channel.verifyRequest).size(), verifications);
  EXPECT_EQ(ShopWorld::SavedOrder(channel)->payer, a);
  if (channel.style == kAppStoreChannel.style) {
    EXPECT_EQ(ios::PurchaseKit::Instance().Unfinished().size(), 1u);
  }
  EXPECT_EQ(world.server.GetPlayer(b)->dollar, 0);

  ASSERT_TRUE(OpenWindowAs(world, a));
  ExpectSettled(a, 1);
  EXPECT_EQ(world.server.GetPlayer(b)->dollar, 0);
}

INSTANTIATE_TEST_SUITE_P(OnEveryChannel, PayerCrashTest,
                         ::testing::Values(KillPoint{kAppStoreChannel, kVerifySent},
                                           KillPoint{kIAppPayChannel, kVerifySent}, KillPoint{kPPChannel, kVerifySent}),
                         [](const auto& info) { return std::string(info.param.channel.name); });

// A purchase from the list to the credit writes neither the receipt nor the session into the
// client's log or the server's.
TEST(PurchaseLogTest, NoReceiptOrSessionIsLogged) {
  ShopWorld world;
  ServerOptions options = LocalGameServer::Options();
  options.logRequests = true;
  LocalGameServer logged(options);
  const int64_t account = logged.PutPlayer(world.Shopper(0));
  logged.ProveDevice(account);
  WriteStoreSettings(world.data(), "approve", logged.BaseUrl());
  eng::Debug::Clear();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(OpenWindowAs(world, account));
  ASSERT_TRUE(ListShown(world));
  ASSERT_TRUE(world.Tap(Window()->items[0]));
  ASSERT_TRUE(world.StepUntil(
      [] { return WorldScreensWorld::OpenBoxText() == PurchaseHelper::GetDicTip(PurchaseTip::Verified); }));
  const std::string serverLog = testing::internal::GetCapturedStdout();
  ASSERT_EQ(logged.GetPlayer(account)->dollar, kDearest);

  std::vector<std::string> secrets;
  for (const auto& r : logged.Requests())
    if (!r.session.empty()) secrets.push_back(r.session);
  ASSERT_FALSE(secrets.empty());
  ASSERT_EQ(logged.Sent(kStoreVerify).size(), 1u);
  // The kit's receipts start so; the verification carries one.
  secrets.push_back("receipt-");
  EXPECT_NE(logged.Sent(kStoreVerify)[0].body.find(secrets.back()), std::string::npos);
  EXPECT_NE(serverLog.find(std::to_string(kStoreVerify)), std::string::npos) << "the server logged no verification";
  for (const auto& secret : secrets) {
    EXPECT_EQ(serverLog.find(secret), std::string::npos) << "the server logged " << secret;
    for (const auto& entry : eng::Debug::Entries())
      EXPECT_EQ(entry.message.find(secret), std::string::npos) << "the client logged " << secret;
  }
}

}  // namespace
