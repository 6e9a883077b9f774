// The second payment service's stand-in: it opens only once started, answers on a later turn of
// the main run loop by script message, and takes the money through the payment route only when
// the payer approves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "PingServer.h"
#include "engine/test/World.h"
#include "ios/PaymentRoute.h"
#include "ios/PaymentService.h"
#include "ios/ScriptMessages.h"

namespace {

using ios::PaymentService;

class PaymentServiceTest : public ::testing::Test {
 protected:
  PaymentServiceTest() : folder(""), route(std::string("paid")) {
    ios::ScriptMessages::SetHandler(
        [this](const std::string& object, const std::string& method, const std::string& text) {
          sent.push_back(object + " " + method + " " + text);
        });
  }
  void Outcome(const std::string& outcome, const std::string& payUrl) {
    const auto path = std::filesystem::path(eng::Application::persistentDataPath()) / ios::PaymentRoute::kSettingsFile;
    std::ofstream(path) << "outcome=" << outcome << "\npay_url=" << payUrl << "\n";
  }

  eng::test::World world;
  DeviceSettingsFolder folder;
  PingServer route;
  std::vector<std::string> sent;
};

TEST_F(PaymentServiceTest, OpensOnlyOnceStartedAndForAWholeOrder) {
  Outcome("approve", route.url() + "/pay/");
  EXPECT_FALSE(PaymentService::Instance().Pay("42-1", 101, 42));
  PaymentService::Instance().Start();
  EXPECT_FALSE(PaymentService::Instance().Pay("", 101, 42));
  EXPECT_FALSE(PaymentService::Instance().Pay("42-1", 0, 42));
  EXPECT_FALSE(PaymentService::Instance().Pay("42-1", 101, 0));
  ios::RunLoop::Main().Run(0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(route.requests(), 0u);
  world.ExpectLog(eng::LogType::Error, "before it was started");
  world.ExpectLog(eng::LogType::Error, "a wares id above 0");
}

TEST_F(PaymentServiceTest, ThePayersAnswerComesOnALaterTurnAndOnlyApprovalPays) {
  PaymentService::Instance().Start();
  const struct {
    const char* outcome;
    std::optional<std::string> answer;  // none: no answer
    size_t payments;
  } cases[] = {
      {"approve", "0", 1}, {"refuse", "1", 0},         {"cancel", "2", 0},
      {"fail", "-1", 0},   {"odd", "E_UNEXPECTED", 0}, {"hold", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    sent.clear();
    const size_t before = route.requests();
    Outcome(c.outcome, route.url() + "/pay/");
    ASSERT_TRUE(PaymentService::Instance().Pay("4261", 106, 42)) << c.outcome;
    EXPECT_TRUE(sent.empty()) << c.outcome << ": answered within the call";
    EXPECT_EQ(route.requests(), before) << c.outcome;
    ios::RunLoop::Main().Run(0);
    ios::RunLoop::Main().Run(0);
    std::vector<std::string> want;
    if (c.answer) want.push_back("IAppPayManager IAppPayReuslt " + *c.answer);
    EXPECT_EQ(sent, want) << c.outcome;
    EXPECT_EQ(route.requests() - before, c.payments) << c.outcome;
  }
  EXPECT_EQ(route.requestLines().front().rfind("GET /pay/42/4261/106 ", 0), 0u) << route.requestLines().front();

  // Only a payment the route turns down is the service's failure; after any other answer of the
  // route the money may have been taken, so the answer is one the game cannot know, which keeps
  // the game's order.
  const auto refusing = PingServer::Answering("404 Not Found", "not paid");
  const auto failing = PingServer::Answering("500 Internal Server Error", "");
  const auto cut = PingServer::Answering("200 OK", "pa", 4);
  const std::pair<std::string, const char*> routes[] = {
      {refusing->url() + "/pay/", "-1"},
      {failing->url() + "/pay/", "E_UNEXPECTED"},
      {cut->url() + "/pay/", "E_UNEXPECTED"},
      {"http://127.0.0.1:" + std::to_string(PingServer::ClosedPort()) + "/pay/", "E_UNEXPECTED"},
  };
  world.ExpectLog(eng::LogType::Warning, "which decides nothing");
  for (const auto& [url, answer] : routes) {
    sent.clear();
    Outcome("approve", url);
    ASSERT_TRUE(PaymentService::Instance().Pay("4262", 106, 42));
    ios::RunLoop::Main().Run(0);
    EXPECT_EQ(sent, std::vector<std::string>{std::string("IAppPayManager IAppPayReuslt ") + answer}) << url;
  }
}

}  // namespace
