// The phone store kit's stand-in: a transaction is kept before the money moves; a payment the
// route took waits, unfinished, for the game to finish it; only the route's own refusal finishes
// it and fails; any other answer may come after the money was taken, so the transaction stays
// unfinished and comes back as unanswered.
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

// Each case makes one approved purchase against a route with a different answer. Status and body
// must both fit: 200 with "paid" completes, 404 with "not paid" fails, and a 404 with an empty
// body or a 500 saying "paid" settles nothing. The event is expected by the time AddPayment
// returns, without a turn of the run loop.
TEST(PurchaseKitTest, OnlyTheRoutesRefusalFinishesATransactionAndAnyOtherAnswerKeepsIt) {
  eng::test::World world;
  DeviceSettingsFolder folder("");
  std::vector<std::string> events;
  PurchaseKit& kit = PurchaseKit::Instance();
  // The handlers go by position, with null for events this test does not follow. They refer to the
  // local events vector while the kit is a shared instance, so they are taken out again at the
  // end.
  kit.SetEvents({nullptr, nullptr,
                 [&](const PurchaseKit::Transaction& t) { events.push_back("completed " + t.productId); },
                 [&](const std::string&) { events.push_back("failed"); }, nullptr, nullptr,
                 [&](const PurchaseKit::Transaction& t) { events.push_back("unanswered " + t.productId); }});
  const struct {
    const char* why;
    std::unique_ptr<PingServer> route;  // none: nothing listens
    const char* event;
  } cases[] = {
      {"paid", PingServer::Answering("200 OK", "paid"), "completed 106"},
      {"refused", PingServer::Answering("404 Not Found", "not paid"), "failed"},
      {"a server error", PingServer::Answering("500 Internal Server Error", ""), "unanswered 106"},
      {"a gateway's error", PingServer::Answering("502 Bad Gateway", "<html>Bad Gateway</html>"), "unanswered 106"},
      {"an error that says paid", PingServer::Answering("500 Internal Server Error", "paid"), "unanswered 106"},
      {"an empty body", PingServer::Answering("200 OK", ""), "unanswered 106"},
      {"a body cut short", PingServer::Answering("200 OK", "pa", 4), "unanswered 106"},
      {"an unknown body", PingServer::Answering("200 OK", "approved"), "unanswered 106"},
      {"a bare not found", PingServer::Answering("404 Not Found", ""), "unanswered 106"},
      {"no answer", nullptr, "unanswered 106"},
  };
  world.ExpectLog(eng::LogType::Warning, "which decides nothing");
  for (const auto& c : cases) {
    // Completed and unanswered transactions stay with the kit, so those of the previous case are
    // finished first; otherwise the count below would include them.
    for (const auto& t : kit.Unfinished()) kit.FinishTransaction(t.transactionId);
    events.clear();
    const std::string url = c.route ? c.route->url() : "http://127.0.0.1:" + std::to_string(PingServer::ClosedPort());
    // Written anew for each case, so the purchase goes to that case's route. The server's URL has
    // no trailing slash, which is why the path is added here.
    std::ofstream(std::filesystem::path(eng::Application::persistentDataPath()) / ios::PaymentRoute::kSettingsFile)
        << "outcome=approve\npay_url=" << url << "/pay/\n";
    kit.AddPayment("106", 42);
    EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.why;
    // Both completed and unanswered leave one transaction behind; only the refusal leaves none.
    const bool kept = std::string(c.event) != "failed";
    const auto left = kit.Unfinished();
    ASSERT_EQ(left.size(), kept ? 1u : 0u) << c.why;
    if (kept) {
      EXPECT_EQ(left[0].payer, 42) << c.why;
      EXPECT_EQ(left[0].productId, "106") << c.why;
    }
    // The route heard of the payer, the transaction and the product.
    if (c.route) {
      // Each case has its own server, so one request means the purchase was sent once and not
      // tried again.
      ASSERT_EQ(c.route->requests(), 1u) << c.why;
      // The path is payer, transaction, product: GET /pay/42/, an id beginning with T, then /106.
      // The space searched for after 106 ends the path, so a longer product id such as 1067 would
      // not match.
      EXPECT_EQ(c.route->requestLines()[0].rfind("GET /pay/42/T", 0), 0u) << c.route->requestLines()[0];
      EXPECT_NE(c.route->requestLines()[0].find("/106 "), std::string::npos) << c.route->requestLines()[0];
    }
  }
  // Drops the handlers before the vector they refer to goes away.
  kit.SetEvents({});
}

// Blocks the write of the transaction file, checks that no money is asked for, then clears the way
// and buys again.
TEST(PurchaseKitTest, ATransactionThatCannotBeKeptIsNotChargedAndSaysWhichFileAndTheNextPurchaseGoesThrough) {
  eng::test::World world;
  DeviceSettingsFolder folder("");
  PingServer paying(std::string("paid"));
  std::vector<std::string> events;
  PurchaseKit& kit = PurchaseKit::Instance();
  kit.SetEvents({nullptr, nullptr,
                 [&](const PurchaseKit::Transaction& t) { events.push_back("completed " + t.productId); },
                 [&](const std::string& why) { events.push_back("failed: " + why); }, nullptr,
                 [&](const std::string& why) { events.push_back("not kept: " + why); }, nullptr});
  const std::filesystem::path data = eng::Application::persistentDataPath();
  std::ofstream(data / ios::PaymentRoute::kSettingsFile) << "outcome=approve\npay_url=" << paying.url() << "/pay/\n";
  // A folder where the transaction file's temporary copy goes: the write cannot be made.
  const std::filesystem::path obstacle = data / (std::string(PurchaseKit::kTransactionsFile) + ".tmp");
  // The inner folder keeps the obstacle from being empty, so it can neither be opened as a file
  // nor removed by a plain delete.
  std::filesystem::create_directories(obstacle / "inside");
  world.ExpectLog(eng::LogType::Error, "store kit: cannot keep transaction T");
  kit.AddPayment("106", 42);
  EXPECT_EQ(events, std::vector<std::string>{"not kept: the store could not keep the transaction"});
  // The route must not have been called at all, as the transaction has to be on disk before the
  // charge.
  EXPECT_EQ(paying.requests(), 0u);
  // The log must name the blocked path exactly once, so the reader learns which file was at fault.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, obstacle.string()), 1u);

  std::filesystem::remove_all(obstacle);
  events.clear();
  kit.AddPayment("106", 42);
  EXPECT_EQ(events, std::vector<std::string>{"completed 106"});
  ASSERT_EQ(kit.Unfinished().size(), 1u);
  // A completed purchase stays unfinished until the game says it has handled it; this call plays
  // the game's part, after which nothing is left.
  kit.FinishTransaction(kit.Unfinished()[0].transactionId);
  EXPECT_TRUE(kit.Unfinished().empty());
  kit.SetEvents({});
}

}  // namespace
