#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Libraries/ConnectionHelper.h"
#include "Libraries/VeloTracker.h"
#include "NativeTestSupport.h"
#include "PingServer.h"
#include "engine/test/World.h"
#include "ios/URLConnection.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

constexpr const char* kKey = "7302958146203";
constexpr const char* kBundle = "net.cardclient.game";
constexpr const char* kUuid = "6D92078A-8246-4BA4-AE5B-76104861E7DC";

std::string Settings(const std::string& base) {
  return "tracking_base_url=" + base + "\ntracking_key=" + kKey + "\nbundle_id=" + kBundle + "\n";
}

bool Idle() { return ios::URLConnection::ActiveCount() == 0; }

// Neither the key nor the server's address shows in any log line.
void ExpectLogKeepsSecrets(const std::string& host, int port) {
  for (auto type : {eng::LogType::Log, eng::LogType::Warning, eng::LogType::Error, eng::LogType::Exception}) {
    EXPECT_EQ(eng::test::World::CountLog(type, kKey), 0u);
    EXPECT_EQ(eng::test::World::CountLog(type, host), 0u);
    EXPECT_EQ(eng::test::World::CountLog(type, ":" + std::to_string(port)), 0u);
  }
}

TEST(TrackingPingTest, TheRequestLineCarriesTheEventAndTheValuesUnchanged) {
  eng::test::World world;
  PingServer server(std::string(R"({"status":1})"));
  DeviceSettingsFolder folder(Settings(server.url() + "/adapi/"));
  VeloTracker::BeginConnect(kBundle, kUuid, kKey);
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(server.requestLines(), std::vector<std::string>{std::string("GET /adapi/activate?bundleid=") + kBundle +
                                                            "&uid=" + kUuid + "&secretkey=" + kKey + " HTTP/1.1"});
  ExpectLogKeepsSecrets("127.0.0.1", server.port());
}

TEST(TrackingPingTest, EachEventHasItsPathAndOddBytesArePercentEncoded) {
  eng::test::World world;
  PingServer server(std::string(R"({"status":1})"));
  DeviceSettingsFolder folder(Settings(server.url() + "/adapi/"));
  VeloTracker::SendLogin("a b&c", "02:1A:2B:3C:4D:5E", "k=1/2");
  VeloTracker::SendPurchase("\xE4\xBD\xA0", "", kKey);
  ASSERT_TRUE(TurnUntil([&] { return server.requests() == 2 && Idle(); }));
  auto lines = server.requestLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines[0], "GET /adapi/login?bundleid=a%20b%26c&uid=02:1A:2B:3C:4D:5E&secretkey=k%3D1%2F2 HTTP/1.1");
  EXPECT_EQ(lines[1], std::string("GET /adapi/payment?bundleid=%E4%BD%A0&uid=&secretkey=") + kKey + " HTTP/1.1");
}

TEST(TrackingPingTest, TheReplyDecidesWhetherThePingIsSentAgain) {
  struct Case {
    std::string body;
    size_t requests;
  };
  const Case cases[] = {
      {R"({"status":1})", 1},   {R"({"other":0})", 1},  {"not json", 1},          {"[0]", 1},
      {R"({"status":"1"})", 1}, {R"({"status":0})", 3}, {R"({"status":"0"})", 3}, {R"({"status":0.0})", 3},
  };
  for (const Case& c : cases) {
    eng::test::World world;
    PingServer server(c.body);
    DeviceSettingsFolder folder(Settings(server.url() + "/adapi/"));
    VeloTracker::BeginConnect(kBundle, kUuid, kKey);
    ASSERT_TRUE(TurnUntil(Idle)) << c.body;
    EXPECT_EQ(server.requests(), c.requests) << c.body;
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "数据接收完成"), c.requests) << c.body;
    ExpectLogKeepsSecrets("127.0.0.1", server.port());
  }
}

TEST(TrackingPingTest, AClosedPortIsTriedThreeTimes) {
  eng::test::World world;
  const int port = PingServer::ClosedPort();
  DeviceSettingsFolder folder(Settings("http://127.0.0.1:" + std::to_string(port) + "/adapi/"));
  VeloTracker::BeginConnect(kBundle, kUuid, kKey);
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "数据传输失败"), 3u);
  ExpectLogKeepsSecrets("127.0.0.1", port);
}

TEST(TrackingPingTest, ASilentServerTimesOutOnTheRunLoopClockThreeTimes) {
  eng::test::World world;
  PingServer server(std::nullopt);
  DeviceSettingsFolder folder(Settings(server.url() + "/adapi/"));
  VeloTracker::BeginConnect(kBundle, kUuid, kKey);
  for (size_t attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(TurnUntil([&] { return server.requests() == attempt; })) << attempt;
    ios::RunLoop::Main().Run(9.5);
    ios::RunLoop::Main().Run(0);
    EXPECT_FALSE(Idle()) << "still waiting before 10 s, attempt " << attempt;
    ios::RunLoop::Main().Run(0.5);
  }
  EXPECT_TRUE(Idle());
  EXPECT_EQ(server.requests(), 3u);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "数据传输失败 The request timed out."), 3u);
  ExpectLogKeepsSecrets("127.0.0.1", server.port());
}

TEST(TrackingPingTest, AnAddressOffThisMachineIsRefusedBeforeAnythingIsSent) {
  eng::test::World world;
  DeviceSettingsFolder folder(Settings("http://192.0.2.7/adapi/"));
  VeloTracker::BeginConnect(kBundle, kUuid, kKey);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "无法建立链接"), 1u);
  ExpectLogKeepsSecrets("192.0.2.7", 80);
}

}  // namespace

#pragma GCC diagnostic pop
