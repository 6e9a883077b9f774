// The phone store kit's stand-in: a transaction is kept before the money moves; a payment the
// route took waits, unfinished, for the game to finish it; one the route turned down is finished
// and failed; one the route left unanswered may have been paid, so it stays unfinished and
// nothing comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "PingServer.h"
#include "engine/test/World.h"
#include "ios/PaymentRoute.h"
#include "ios/PurchaseKit.h"

namespace {

using ios::PurchaseKit;

TEST(PurchaseKitTest, OnlyARefusedChargeIsFinishedAndAnUnansweredOneStaysForTheNextStart) {
  eng::test::World world;
  DeviceSettingsFolder folder("");
  PingServer paying(std::string("paid")), refusing(std::string("not paid"));
  std::vector<std::string> events;
  PurchaseKit& kit = PurchaseKit::Instance();
  kit.SetEvents({nullptr, nullptr,
                 [&](const PurchaseKit::Transaction& t) { events.push_back("completed " + t.productId); },
                 [&](const std::string&) { events.push_back("failed"); }, nullptr});
  const struct {
    const char* why;
    std::string payUrl;
    const char* event;  // none: nothing comes back
    bool kept;
  } cases[] = {
      {"paid", paying.url() + "/pay/", "completed 106", true},
      {"turned down", refusing.url() + "/pay/", "failed", false},
      {"unanswered", "http://127.0.0.1:" + std::to_string(PingServer::ClosedPort()) + "/pay/", nullptr, true},
  };
  world.ExpectLog(eng::LogType::Warning, "went unanswered");
  for (const auto& c : cases) {
    for (const auto& t : kit.Unfinished()) kit.FinishTransaction(t.transactionId);
    events.clear();
    std::ofstream(std::filesystem::path(eng::Application::persistentDataPath()) / ios::PaymentRoute::kSettingsFile)
        << "outcome=approve\npay_url=" << c.payUrl << "\n";
    kit.AddPayment("106", 42);
    EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.why;
    const auto left = kit.Unfinished();
    ASSERT_EQ(left.size(), c.kept ? 1u : 0u) << c.why;
    if (c.kept) {
      EXPECT_EQ(left[0].payer, 42) << c.why;
      EXPECT_EQ(left[0].productId, "106") << c.why;
    }
  }
  // The route heard of the payer, the transaction and the product.
  ASSERT_EQ(paying.requests(), 1u);
  EXPECT_EQ(paying.requestLines()[0].rfind("GET /pay/42/T", 0), 0u) << paying.requestLines()[0];
  EXPECT_NE(paying.requestLines()[0].find("/106 "), std::string::npos) << paying.requestLines()[0];
  kit.SetEvents({});
}

TEST(PurchaseKitTest, ATransactionThatCannotBeKeptIsNotChargedAndSaysWhichFileAndTheNextPurchaseGoesThrough) {
  eng::test::World world;
  DeviceSettingsFolder folder("");
  PingServer paying(std::string("paid"));
  std::vector<std::string> events;
  PurchaseKit& kit = PurchaseKit::Instance();
  kit.SetEvents({nullptr, nullptr,
                 [&](const PurchaseKit::Transaction& t) { events.push_back("completed " + t.productId); },
                 [&](const std::string& why) { events.push_back(why); }, nullptr});
  const std::filesystem::path data = eng::Application::persistentDataPath();
  std::ofstream(data / ios::PaymentRoute::kSettingsFile) << "outcome=approve\npay_url=" << paying.url() << "/pay/\n";
  // A folder where the transaction file's temporary copy goes: the write cannot be made.
  const std::filesystem::path obstacle = data / (std::string(PurchaseKit::kTransactionsFile) + ".tmp");
  std::filesystem::create_directories(obstacle / "inside");
  world.ExpectLog(eng::LogType::Error, "store kit: cannot keep transaction T");
  kit.AddPayment("106", 42);
  EXPECT_EQ(events, std::vector<std::string>{"the store could not keep the transaction"});
  EXPECT_EQ(paying.requests(), 0u);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, obstacle.string()), 1u);

  std::filesystem::remove_all(obstacle);
  events.clear();
  kit.AddPayment("106", 42);
  EXPECT_EQ(events, std::vector<std::string>{"completed 106"});
  ASSERT_EQ(kit.Unfinished().size(), 1u);
  kit.FinishTransaction(kit.Unfinished()[0].transactionId);
  EXPECT_TRUE(kit.Unfinished().empty());
  kit.SetEvents({});
}

}  // namespace
