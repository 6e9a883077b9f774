#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "WalkTest.h"

namespace {

namespace fs = std::filesystem;

// The guest is the first account the server makes.
constexpr int64_t kWalkGuest = 10001;
constexpr int kShopSeconds = 60;
constexpr const char* kCredited = "pop-up: Thank you! Your diamonds have been added.\n";

// A payment channel as the run command's --channel sets it, with the line the walk prints.
struct Channel {
  const char* name;
  int32_t style;
  const char* line;
};
constexpr Channel kStore{"store", 3, "  payment channel: phone store\n"};
constexpr Channel kService{"service", 2, "  payment channel: second payment service\n"};
constexpr Channel kPP{"pp", 4, "  payment channel: PP store\n"};

// The client run with --walk=shop against the run command's ready guest (level 16, a ranked
// score of 100), paying through that server as the run command sets it.
class ShopWalkTest : public WalkTest {
 protected:
  ShopWalkTest() : WalkTest(RunCommandOptions(), "shop-walk-test") {}

  // As the run command's --channel: the store kit off the device; any other channel with the
  // device plug-in on, its settings pointing at the server, and the channel in the payment
  // settings. `payUrl` is where the stand-ins pay (the server's route when empty).
  void UseChannel(const Channel& channel, const std::string& payUrl = {}) const {
    PointAt(data, server.BaseUrl());
    const std::string base = server.BaseUrl();
    std::ofstream(data / "settings" / "payment.txt")
        << "iap_style=" << channel.style
        << "\noutcome=approve\npay_url=" << (payUrl.empty() ? base + GameServer::PaymentPath : payUrl) << "\n";
    if (channel.style == kStore.style) return;
    std::ofstream(data / "settings" / "login.txt", std::ios::app) << "device_plugin=true\n";
    std::ofstream(data / "settings" / "device.txt")
        << "server_list_url=" << base << "/serverlist.txt\nupdate_server_url=" << base
        << "/update/\nnotice_url=" << base << "/notice.html\ntracking_base_url=" << base
        << "/adapi/\naccount_site=" << base << "\n";
  }

  // Every order the guest paid is credited once: the orders paid.
  size_t SettledPayments() {
    const auto guest = server.GetPlayer(kWalkGuest);
    for (const auto& [order, payment] : guest->payments) EXPECT_TRUE(payment.credited) << order << " not credited";
    return guest->payments.size();
  }

  // Runs the walk and kills the client at its pay route's call, once the server has taken the
  // money and before the client hears of it; the output so far.
  std::string RunKilledWhilePaying(const Channel& channel) {
    std::promise<pid_t> started;
    std::shared_future<pid_t> client = started.get_future().share();
    std::atomic<int> charges{0};
    httplib::Server route;
    route.Get(std::string(GameServer::PaymentPath) + "([0-9]+)/([A-Za-z0-9_.-]+)/([A-Za-z0-9_.-]+)",
              [&](const httplib::Request& req, httplib::Response& res) {
                int64_t account = 0;
                const std::string text = req.matches[1].str();
                std::from_chars(text.data(), text.data() + text.size(), account);
                const bool paid = server.RecordPayment(account, req.matches[2], req.matches[3]);
                ++charges;
                ::kill(client.get(), SIGKILL);
                res.status = paid ? 200 : 404;
                res.set_content(paid ? "paid" : "not paid", "text/plain");
              });
    const int port = route.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { route.listen_after_bind(); });
    UseChannel(channel, "http://127.0.0.1:" + std::to_string(port) + GameServer::PaymentPath);

    const fs::path out = data / "killed-out";
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string command =
          "exec " + Command(data, "--walk=shop", kShopSeconds) + " >'" + out.string() + "' 2>&1";
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    started.set_value(child);
    int status = 0;
    ::waitpid(child, &status, 0);
    route.stop();
    serving.join();
    EXPECT_EQ(charges.load(), 1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ShopWalkTest, BuysBagSlotsAndCurrencyThenVisitsTheRankedShop) {
  std::string out;
  ASSERT_EQ(Walk("--walk=shop", out, kShopSeconds), 0) << out;
  // Every window opens, and every pop-up closes, by the button a player presses. The guest's 500
  // diamonds pay one diamond draw beside the free one; the products are listed dearest first, then
  // from the cheapest up, and the one tapped, the last, gives 3280.
  EXPECT_TRUE(InOrder(out, {"main screen reached\n",
                            "  press: shop\n",
                            "window: Shop\n",
                            "  friendship draws: 11, diamond draws: 2, diamonds 500\n",
                            "  press: AddBag\n",
                            "pop-up: Bag: Add 5 card bag slots for 50 diamonds?\n",
                            "  press: yes\n",
                            "pop-up: Shop: Purchase complete.\n",
                            "  press: OK\n",
                            "  press: recharge\n",
                            "window: Purchase\n",
                            kStore.line,
                            "  product: 6480 diamonds, 648 yuan\n",
                            "  product: 3280 diamonds, 328 yuan\n",
                            "  press: 3280 diamonds, 328 yuan\n",
                            kCredited,
                            "  press: OK\n",
                            "  diamonds 450 -> 3730\n",
                            "  press: back\n",
                            "window: Shop\n",
                            "  press: ranked\n",
                            "window: PVP\n",
                            "  press: ranked shop\n",
                            "window: PvPShop\n",
                            "  score 100\n",
                            "  press: row 1\n",
                            "pop-up: Ranked shop: You bought a training manual.\n",
                            "  press: OK\n",
                            "  score 0\n",
                            "  press: back\n",
                            "window: PVP\n",
                            "shop walk done\n",
                            "walk arrived at scene MainScene, window PVP;"}))
      << out;
  EXPECT_NE(out.find("errors 0, warnings 0\n"), std::string::npos) << out;
  int bags = 0, rows = 0;
  for (const auto& r : server.Requests()) {
    bags += r.messageId == 20070 ? 1 : 0;
    rows += r.messageId == 20086 ? 1 : 0;
  }
  EXPECT_EQ(bags, 1);
  EXPECT_EQ(rows, 1);
}

// On the channels that take money: two runs in a row on the same folders, a run killed while
// it pays, and one more, which first answers the box of the order the killed run left. Every
// payment is credited once.
class PayingShopWalkTest : public ShopWalkTest, public ::testing::WithParamInterface<Channel> {};

TEST_P(PayingShopWalkTest, PassesRunAfterRunAndAfterAKillWhilePaying) {
  const Channel& channel = GetParam();
  for (int run = 1; run <= 2; ++run) {
    UseChannel(channel);
    std::string out;
    ASSERT_EQ(Walk("--walk=shop", out, kShopSeconds), 0) << "run " << run << "\n" << out;
    EXPECT_TRUE(
        InOrder(out, {"window: Purchase\n", channel.line, kCredited, "shop walk done\n", "errors 0, warnings 0\n"}))
        << "run " << run;
    EXPECT_EQ(SettledPayments(), static_cast<size_t>(run));
  }
  const std::string killed = RunKilledWhilePaying(channel);
  EXPECT_TRUE(InOrder(killed, {"window: Purchase\n", channel.line})) << killed;
  EXPECT_EQ(killed.find("shop walk done"), std::string::npos) << killed;

  UseChannel(channel);
  std::string out;
  ASSERT_EQ(Walk("--walk=shop", out, kShopSeconds), 0) << out;
  // The second service's order, saved before it paid, and the store kit's transaction are taken
  // up when the main scene starts and credited with their box, which the walk answers before its
  // road.
  EXPECT_TRUE(InOrder(out, {kCredited, "  press: OK\n", "main screen reached\n", channel.line, kCredited})) << out;
  EXPECT_TRUE(InOrder(out, {channel.line, kCredited, "shop walk done\n", "errors 0, warnings 0\n"})) << out;
  EXPECT_EQ(SettledPayments(), 4u);
}

INSTANTIATE_TEST_SUITE_P(OnEachChannel, PayingShopWalkTest, ::testing::Values(kStore, kService),
                         [](const auto& info) { return std::string(info.param.name); });

// The PP store takes no payment on this build: the walk shows its refusal and goes on.
TEST_F(ShopWalkTest, OnThePPStoreShowsTheRefusalAndGoesOn) {
  UseChannel(kPP);
  std::string out;
  ASSERT_EQ(Walk("--walk=shop", out, kShopSeconds), 0) << out;
  EXPECT_TRUE(InOrder(
      out, {"window: Purchase\n", kPP.line, "  press: ", "pop-up: The payment did not go through.\n", "  press: OK\n",
            "  diamonds 450 -> 450\n", "window: PvPShop\n", "shop walk done\n", "errors 0, warnings 0\n"}))
      << out;
  EXPECT_EQ(SettledPayments(), 0u);
}

}  // namespace
