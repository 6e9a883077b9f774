#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WalkTest.h"
#include "base/Ranges.h"
#include "protocol/messages/CardInfo.h"
#include "protocol/messages/PBUserBagData.h"
#include "protocol/messages/SCGambleRet.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRandomLoginRequest = 20002;
constexpr int32_t kRandomFriendListRequest = 20032;
constexpr int32_t kRandomDrawRequest = 20072;
constexpr int32_t kRandomDrawReply = 20073;
// A card no account of the server holds, in a bag of its own.
constexpr int64_t kStrayCard = 999999;
constexpr int32_t kStrayCardTemplate = 1002;
constexpr int32_t kStrayBagCapacity = 100;
// A refusal code that has no Popup row: the request ends without a pop-up, the error line says so.
constexpr int32_t kCodeWithoutPopup = 34;
// A refusal code whose pop-up the player reads ("This account does not exist.").
constexpr int32_t kAccountRefused = 3;
// A few hundred presses take well under a minute of game time each, fights included; the walk's
// own bound is the command's.
constexpr int kRandomWalkSeconds = 20000;

// The run command's server for the random player: the ready guest with friends, mails and an
// application.
ServerOptions RandomWalkOptions() {
  ServerOptions options = WalkTest::RunCommandOptions();
  options.readyGuestCompany = true;
  return options;
}

// One run of the random player against a fresh server, in a fresh data folder.
struct RandomRun {
  int status = -1;
  std::string out;
  int32_t lossyReplies = 0;
};

// lossyEvery: the server's lossy network (ServerOptions::lossyEvery; 0: none).
RandomRun Play(const std::string& arguments, const std::vector<std::pair<int32_t, Fault>>& faults = {},
               int32_t lossyEvery = 0) {
  ServerOptions options = RandomWalkOptions();
  options.lossyEvery = lossyEvery;
  GameServer server(options);
  for (const auto& [request, fault] : faults) server.SetFault(request, fault);
  static int runs = 0;
  const fs::path data =
      fs::temp_directory_path() / ("random-walk-test-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  fs::remove_all(data);
  WalkTest::PointAt(data, server.BaseUrl());
  RandomRun run;
  run.status = WalkTest::RunClient(data, "--walk=random " + arguments, run.out, kRandomWalkSeconds);
  run.lossyReplies = server.LossyReplies();
  fs::remove_all(data);
  return run;
}

// The presses and the typing, in order.
std::vector<std::string> Presses(const std::string& out) {
  std::vector<std::string> presses;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  press: ", 0) == 0 || line.rfind("  type: ", 0) == 0) presses.push_back(line);
  return presses;
}

std::string LastLine(const std::string& out) {
  const size_t end = out.find_last_not_of('\n');
  const size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class RandomWalkTest : public ::testing::TestWithParam<int> {};

// Together the fixed seeds reach every window but the few a long soak hardly ever reaches
// (Raider, BindSuccess, BattleFail), and three of them play a stage's fight.
constexpr int kFixedSeedPresses = 500;

TEST_P(RandomWalkTest, AFixedSeedPlaysItsPressesAndFindsNothing) {
  const std::string seed = std::to_string(GetParam());
  const std::string presses = std::to_string(kFixedSeedPresses);
  const RandomRun run = Play("--seed=" + seed + " --presses=" + presses);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("finding "), std::string::npos) << run.out;
  EXPECT_TRUE(std::regex_match(LastLine(run.out), std::regex("random walk: seed " + seed + ", presses " + presses +
                                                             ", windows reached [0-9]+ of 38, "
                                                             "findings 0")))
      << run.out;
  EXPECT_TRUE(
      WalkTest::InOrder(run.out, {"main screen reached", "random player: seed " + seed + ", " + presses + " presses",
                                  "  press: ", "  home: after press 25", "  home: main window reached",
                                  "  home: after the last press", "  home: main window reached"}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkTest, ::testing::Values(8, 16, 45, 63, 76));

// On a lossy network (about one reply in kLossyEvery held past the waiting box or cut short) the
// player presses on while requests are in flight: nothing is found, the model equals the
// server's once each reply is applied or the player's data asked again, and the walk gets home.
// A held reply keeps the walk in real time while it is out, so the seeds are few and short.
constexpr int32_t kLossyEvery = 6;
constexpr int kLossyPresses = 40;

class RandomWalkLossyTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomWalkLossyTest, AFixedSeedOnALossyNetworkFindsNothing) {
  const std::string seed = std::to_string(GetParam());
  const std::string presses = std::to_string(kLossyPresses);
  const RandomRun run = Play("--lossy --seed=" + seed + " --presses=" + presses, {}, kLossyEvery);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_GT(run.lossyReplies, 0) << run.out;
  EXPECT_EQ(run.out.find("finding "), std::string::npos) << run.out;
  EXPECT_TRUE(WalkTest::InOrder(run.out, {"random player: seed " + seed + ", " + presses + " presses, lossy network",
                                          "  home: after the last press", "  home: main window reached"}))
      << run.out;
  EXPECT_NE(LastLine(run.out).find("findings 0"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkLossyTest, ::testing::Values(5, 23, 41));

TEST(RandomWalkRepeatTest, TheSameSeedMakesTheSamePresses) {
  const RandomRun first = Play("--seed=8 --presses=120");
  const RandomRun second = Play("--seed=8 --presses=120");
  ASSERT_EQ(first.status, 0) << first.out;
  const auto presses = Presses(first.out);
  EXPECT_GE(presses.size(), 120u);
  EXPECT_EQ(Presses(second.out), presses);
  EXPECT_NE(Presses(Play("--seed=9 --presses=120").out), presses);
}

// A request the server refuses with a code that has no pop-up ends with an error line only: a
// finding, which the command it names makes again at the same press.
TEST(RandomWalkFindingsTest, AnErrorLineIsAFindingThatItsCommandMakesAgain) {
  const std::vector<std::pair<int32_t, Fault>> faults = {{kRandomFriendListRequest, Fault::Error(kCodeWithoutPopup)}};
  const RandomRun run = Play("--seed=6 --presses=60", faults);
  EXPECT_EQ(run.status, 3) << run.out;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(run.out, found,
                                std::regex("finding 1: ERROR at press ([0-9]+): an error line: server error " +
                                           std::to_string(kCodeWithoutPopup) +
                                           " \\(at [^\n]*; again: "
                                           "scripts/run.sh --walk=random --seed=6 --presses=([0-9]+)\n")))
      << run.out;
  const std::string press = found[1];
  EXPECT_EQ(found[2], press);
  EXPECT_NE(run.out.find("Server error code without a message: " + std::to_string(kCodeWithoutPopup)),
            std::string::npos);
  // Not a STUCK: the walk plays on to its last press.
  EXPECT_NE(LastLine(run.out).find(", presses 60,"), std::string::npos) << run.out;
  const RandomRun again = Play("--seed=6 --presses=" + press + "", faults);
  EXPECT_NE(again.out.find("finding 1: ERROR at press " + press + ": an error line: server error " +
                           std::to_string(kCodeWithoutPopup) + " "),
            std::string::npos)
      << again.out;
}

// A draw answered by a reply the server did not make (the draw not done; the reply's bag holds
// one card, and its base record is the empty one the writer puts for an absent record): the
// model stands apart from the server's, and the finding names the field, both values and the
// messages by their names and ids.
TEST(RandomWalkFindingsTest, AModelApartFromTheServersNamesTheFieldAndTheRequest) {
  kelgame::message::CardInfo card;
  card.SetCardId(kStrayCard);
  card.SetTemplateId(kStrayCardTemplate);
  card.SetLevel(1);
  card.SetSkill_level(1);
  card.SetCurLevExp(0);
  card.SetMemberID(-1);
  kelgame::message::PBUserBagData bag;
  bag.SetBagCapacity(kStrayBagCapacity);
  bag.AddCardInfo(card);
  kelgame::message::SCGambleRet draw;
  draw.AddTemplateID(kStrayCardTemplate);
  draw.SetBagData(bag);
  const RandomRun run = Play("--seed=11 --presses=15",
                             {{kRandomDrawRequest, Fault::Stored(kRandomDrawReply, draw.ToByteArray()).Times(1)}});
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\nfinding [0-9]+: MODEL at press [0-9]+: cards: client [^\n]+, "
                                                    "server [^\n]+ after request CSGamble \\(20072\\), "
                                                    "reply SCGambleRet \\(20073\\) \\(at ")))
      << run.out;
  EXPECT_NE(LastLine(run.out).find(", presses 15,"), std::string::npos) << run.out;
}

// After a logout every login is refused: the way home ends in the login scene's pop-up and its
// login button, and the walk is stuck there.
TEST(RandomWalkFindingsTest, AWayHomeThatNeverReachesTheMainWindowIsStuck) {
  const RandomRun run = Play("--seed=3 --presses=100", {{kRandomLoginRequest, Fault::Error(kAccountRefused).After(1)}});
  EXPECT_EQ(run.status, 3) << run.out;
  const std::string notReached =
      ": the main window was not reached within 30 presses of back, close and OK controls (at scene LoginScene";
  EXPECT_TRUE(WalkTest::InOrder(run.out, {"LogoutButton", "scene: LoginScene", "  home: after press ",
                                          ": STUCK at press ", notReached, "random walk: seed 3, presses "}));
  // The refusal's pop-up explains its error line.
  EXPECT_EQ(run.out.find(": ERROR at press"), std::string::npos) << run.out;
}

// The ready guest holding the most gold, diamonds, points and items it can: its stages' pay
// stops at the top, what would bring more is refused, the model follows the server's through
// every press, and the walk finds nothing.
TEST(RandomWalkTotalsTest, AGuestAtTheTopOfItsTotalsFindsNothing) {
  GameServer server(RandomWalkOptions());
  const fs::path data = fs::temp_directory_path() / ("random-walk-totals-" + std::to_string(::getpid()));
  fs::remove_all(data);
  WalkTest::PointAt(data, server.BaseUrl());
  std::string out;
  ASSERT_EQ(WalkTest::RunClient(data, "--walk=random --seed=1 --presses=1", out, kRandomWalkSeconds), 0) << out;
  // The guest is the one account that made a request; its company never did.
  std::optional<Player> guest;
  for (int64_t id = 10001; auto p = server.GetPlayer(id); ++id)
    if (p->lastSeen > 0) guest = p;
  ASSERT_TRUE(guest);
  for (int32_t* total : {&guest->money, &guest->dollar, &guest->friendPoint, &guest->luckyPoint, &guest->pvpScore})
    *total = base::Ranges::kInt32Max;
  for (auto& [item, count] : guest->items) count = base::Ranges::kCount.max;
  server.PutPlayer(*guest);
  for (const int seed : {8, 63}) {
    SCOPED_TRACE(seed);
    const std::string args = "--seed=" + std::to_string(seed) + " --presses=500";
    EXPECT_EQ(WalkTest::RunClient(data, "--walk=random " + args, out, kRandomWalkSeconds), 0) << out;
    EXPECT_EQ(out.find("finding "), std::string::npos) << out;
    EXPECT_NE(LastLine(out).find("findings 0"), std::string::npos) << out;
  }
  fs::remove_all(data);
}

}  // namespace
