#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WalkTest.h"
#include "protocol/messages/Messages.h"

namespace {

namespace msg = kelgame::message;

// Covers the road and a stage of three fights at speed 3.
constexpr int kWalkSeconds = 240;
constexpr int32_t kAssistList = 20044;
constexpr int32_t kFight = 20015;
constexpr int32_t kAddFriend = 20040;
constexpr int32_t kClose = 20091;

template <class T>
T Parsed(const GameServer::Request& r) {
  T message;
  message.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
  return message;
}

// The client run as the run command runs it, with --walk, against the local game server.
class MainRoadWalkTest : public WalkTest {
 protected:
  explicit MainRoadWalkTest(int32_t serverState = 1) : WalkTest(RunCommandOptions(serverState), "walk-test") {}

  static int Count(const std::string& out, const std::string& what) {
    int n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + what.size())) ++n;
    return n;
  }
};

TEST_F(MainRoadWalkTest, TakesThePlayersRoadToTheFirstStageFightsItAndComesBackToTheMainScreen) {
  std::string out;
  const int status = Walk("--walk", out, kWalkSeconds);
  EXPECT_EQ(status, 0) << out;
  // In this order: the login, the main window, the road to the fight by its windows and presses,
  // the stage's fights, then the result, the friendship window, the stage list and back home.
  ASSERT_TRUE(InOrder(out, {"scene: StartScene\n",
                            "scene: LoginScene\n",
                            "window: Splash\n",
                            "  version: 1.0.0.0\n",
                            "  server: Local (new)\n",
                            "  chosen: Local (new)\n",
                            "  press: login\n",
                            "scene: MainScene\n",
                            "web page: " + server.BaseUrl() + "/notice.html\n",
                            "  press: close the notice\n",
                            "window: Main\n",
                            "main screen reached\n",
                            "  press: stages\n",
                            "window: PveSceneList\n",
                            "  press: first chapter (Chapter 1: The Border Road)\n",
                            "window: PveBossList\n",
                            "  stage 1: Roadside Camp, New\n",
                            "  press: first stage (1)\n",
                            "window: SelectAssist\n",
                            "  candidate: ",
                            "  press: first candidate (",
                            "window: BattleBefore\n",
                            "  press: start\n",
                            "scene: BattleScene\n",
                            "  press: speed (set 2)\n",
                            "  press: speed (set 3)\n",
                            "  phase: BattleRound",
                            "  phase: ShowWin",
                            "  result: won\n",
                            "  request: CSClearBattleData\n",
                            "scene: MainScene\n",
                            "window: BattleEnd\n",
                            "  totals: Chapter 1: The Border Road / Roadside Camp, money ",
                            "  press: confirm\n",
                            "window: FriendShipSettle\n",
                            "  assist friend: ",
                            "  press: add friend (guid ",
                            "window: PveBossList\n",
                            "  stage 1: Roadside Camp, Cleared\n",
                            "  stage 2: Broken Bridge, New\n",
                            "  press: back\n",
                            "window: PveSceneList\n",
                            "  press: back\n",
                            "window: Main\n",
                            "main screen reached after the stage\n"}));
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
  EXPECT_NE(out.find("  phase: TroopPrepare at 0.00 s\n"), std::string::npos) << out;
  // Each fight's outcome, numbered in order; presses come after the phase they were made in.
  const std::regex outcome("\n  fight (\\d+): (won|lost) in (\\d+) turns?\n");
  int fights = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), outcome); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(std::stoi((*it)[1]), ++fights) << out;
    EXPECT_GT(std::stoi((*it)[3]), 0) << out;
  }
  EXPECT_EQ(fights, 1 + Count(out, "  press: next fight\n")) << out;
  EXPECT_TRUE(InOrder(out, {"scene: BattleScene\n", "  phase: TroopPrepare at 0.00 s\n", "  press: speed (set 2)\n"}));
  // The fresh account sees the stage's prompt, which holds the fight until it closes.
  EXPECT_TRUE(InOrder(out, {"  phase: TroopPrepare", "  prompt: ", "  prompt closed\n", "  phase: TroopForward"}));

  // Each screen printed once, as a player reads it: no line twice on one window, no widget path
  // of a raw dump, and the result's counters only once they stopped at the totals.
  {
    std::istringstream screens(out);
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(screens, line)) {
      if (line.rfind("window: ", 0) == 0 || line.rfind("scene: ", 0) == 0) seen.clear();
      // Events may come again: presses, phases, requests, a stage's prompts before and after it.
      if (line.rfind("  ", 0) != 0 || line.rfind("  press: ", 0) == 0 || line.rfind("  phase: ", 0) == 0 ||
          line.rfind("  request: ", 0) == 0 || line.rfind("  prompt", 0) == 0)
        continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << line << "\n" << out;
      EXPECT_FALSE(std::regex_search(line, std::regex("^  \\S+/\\S+: "))) << line << "\n" << out;
      seen.push_back(line);
    }
    EXPECT_EQ(out.find("MoneyLabel"), std::string::npos) << out;
  }

  // What a user reads: no engine warning or error, no bare number, each request right after what
  // sent it (a press, or the battle's own close as it ends), and the summary with the server's
  // count of requests.
  // The stage's close is sent as the battle ends, or as its closing prompt is put away.
  const struct {
    std::string request;
    std::string sender;
  } senders[] = {
      {"  request: CSBattleData", "  press: next fight"},
      {"  request: CSClearBattleData", "  phase: BattleEnd at "},
      {"  request: CSClearBattleData", "  prompt closed"},
  };
  std::istringstream lines(out);
  std::string line, previous;
  bool onMainScreen = false;
  // A number with no word before it on its line is bare ("1 1 1 20", "  : 5"), unless the line
  // starts with its widget's name ("  0/Name: Chapter 1").
  const std::regex bare("^[^A-Za-z]*[0-9].*$");
  const std::regex widgetLabel("^\\s*\\S*[A-Za-z]\\S*: ");
  while (std::getline(lines, line)) {
    if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0 || line.rfind("exception: ", 0) == 0) {
      ADD_FAILURE() << line << "\n" << out;
    }
    EXPECT_FALSE(std::regex_match(line, bare) && !std::regex_search(line, widgetLabel)) << line << "\n" << out;
    onMainScreen |= line == "main screen reached";
    if (onMainScreen && line.rfind("  request: ", 0) == 0) {
      const bool known =
          std::any_of(std::begin(senders), std::end(senders), [&](const auto& s) { return s.request == line; });
      const bool sent = std::any_of(std::begin(senders), std::end(senders), [&](const auto& s) {
        return s.request == line && previous.rfind(s.sender, 0) == 0;
      });
      if (!known)
        ADD_FAILURE() << "no sender known for " << line << "\n" << out;
      else
        EXPECT_TRUE(sent) << line << " after " << previous << "\n" << out;
    }
    previous = line;
  }
  std::smatch summary;
  ASSERT_TRUE(
      std::regex_search(out, summary,
                        std::regex("\nwalk arrived at scene MainScene, window Main; game time (\\d+\\.\\d\\d) s, "
                                   "wall time (\\d+\\.\\d\\d) s; requests sent (\\d+), replies applied (\\d+); "
                                   "errors 0, warnings \\d+\n$")))
      << out;
  // Stepped without waiting for the wall clock while nothing is in flight.
  EXPECT_LT(std::stod(summary[2]), std::stod(summary[1])) << out;
  EXPECT_EQ(std::stoul(summary[3]), server.Requests().size());
  EXPECT_EQ(summary[4], summary[3]);
  EXPECT_EQ(out.find("  stage 2: "), out.rfind("  stage 2: ")) << "stage 2 opens with the win\n" << out;

  // The real bar and team tab, between the main window and the main screen.
  const size_t window = out.find("window: Main\n");
  const size_t bar = out.find("  bar: Local Player, level ", window);
  ASSERT_NE(bar, std::string::npos) << out;
  const std::string barLine = out.substr(bar, out.find('\n', bar) - bar);
  for (const char* part : {", energy ", "/", ", money ", ", diamonds "})
    EXPECT_NE(barLine.find(part), std::string::npos) << part << "\n" << barLine;
  const size_t team = out.find("  team: level ", bar);
  ASSERT_NE(team, std::string::npos) << out;
  const std::string teamLine = out.substr(team, out.find('\n', team) - team);
  EXPECT_NE(teamLine.find(", cost "), std::string::npos) << teamLine;
  EXPECT_NE(teamLine.find(", fight value "), std::string::npos) << teamLine;
  EXPECT_LT(team, out.find("main screen reached\n")) << out;

  std::smatch chosen, totals, friendship;
  ASSERT_TRUE(std::regex_search(out, chosen, std::regex("  press: first candidate \\((.+), guid (\\d+)\\)\n"))) << out;
  const int64_t friendGuid = std::stoll(chosen[2]);
  ASSERT_TRUE(std::regex_search(out, totals, std::regex("  totals: .*, money (\\d+), experience (\\d+)\n"))) << out;
  ASSERT_TRUE(std::regex_search(out, friendship, std::regex("  assist friend: (.+), guid (\\d+); "))) << out;
  EXPECT_EQ(friendship[1], chosen[1]);
  EXPECT_EQ(std::stoll(friendship[2]), friendGuid);
  EXPECT_GT(std::stoi(totals[1]), 0);
  // The result shows what the stage paid: the bar's money before the road and after the stage.
  const std::regex barMoney("  bar: .*, money (\\d+), diamonds ");
  std::vector<int64_t> moneyOnBar;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), barMoney); it != std::sregex_iterator(); ++it)
    moneyOnBar.push_back(std::stoll((*it)[1]));
  ASSERT_GE(moneyOnBar.size(), 2u) << out;
  EXPECT_EQ(moneyOnBar.back() - moneyOnBar.front(), std::stoll(totals[1])) << out;
  // Every picture and stage row the walk meets exists: no error line.
  EXPECT_EQ(out.find("\nerror: "), std::string::npos) << out;

  // The requests of the road, in order: the candidates, the fights with the chosen friend, the
  // close and the friend request to that friend. The first fight is started by the pre-battle
  // screen, every further one by a press of the battle scene's next-fight button.
  std::vector<int32_t> road;
  std::vector<int32_t> rounds;
  bool loggedIn = false, userData = false;
  for (const auto& r : server.Requests()) {
    loggedIn |= r.messageId == 20002;
    userData |= r.messageId == 20004;
    if (r.messageId != kAssistList && r.messageId != kFight && r.messageId != kClose && r.messageId != kAddFriend)
      continue;
    if (road.empty() || road.back() != r.messageId) road.push_back(r.messageId);
    if (r.messageId == kFight) {
      const auto fight = Parsed<msg::CSBattleData>(r);
      EXPECT_EQ(fight.MissionID(), 1);
      EXPECT_EQ(static_cast<int64_t>(fight.Friendguid()), friendGuid);
      rounds.push_back(fight.Round());
    }
    if (r.messageId == kAddFriend) {
      EXPECT_EQ(static_cast<int64_t>(Parsed<msg::CSADDFriend>(r).Friend_guid()), friendGuid);
    }
  }
  EXPECT_TRUE(loggedIn);
  EXPECT_TRUE(userData);
  EXPECT_EQ(road, (std::vector<int32_t>{kAssistList, kFight, kClose, kAddFriend}));
  std::vector<int32_t> wantRounds(1 + static_cast<size_t>(Count(out, "  press: next fight\n")));
  for (size_t i = 0; i < wantRounds.size(); ++i) wantRounds[i] = static_cast<int32_t>(i + 1);
  EXPECT_EQ(rounds, wantRounds);
  EXPECT_EQ(Count(out, "  press: next fight\n"), Count(out, "  request: CSBattleData\n"));

  // The friend request reached the friend; the result counted the experience the close gave
  // (the ready guest starts without any).
  const auto lender = server.GetPlayer(friendGuid);
  ASSERT_TRUE(lender);
  const auto request = std::find_if(lender->mails.begin(), lender->mails.end(),
                                    [](const Player::Mail& m) { return m.type == GameRules::kMailFriendRequest; });
  ASSERT_NE(request, lender->mails.end());
  const auto guest = server.GetPlayer(request->fromId);
  ASSERT_TRUE(guest);
  EXPECT_EQ(guest->level, RunCommandOptions().readyGuestLevel);
  EXPECT_EQ(guest->exp, std::stoi(totals[2]));
}

class MaintenanceWalkTest : public MainRoadWalkTest {
 protected:
  MaintenanceWalkTest() : MainRoadWalkTest(4) {}
};

// A walk that runs out of time names itself, its last press and where it stood.
TEST_F(MaintenanceWalkTest, StoppedShortOfTheMainScreenFailsWithWhereItStood) {
  const std::string where = "scene LoginScene, window Splash, pop-up \"";
  const struct {
    const char* walk;
    std::vector<std::string> failure;
  } cases[] = {
      {"--walk",
       {"walk failed: the main road walk did not reach the main screen in time (last press: login; at " + where}},
      {"--walk=cards",
       {"walk failed: the cards walk did not reach the main screen in time (last press: login; at " + where}},
      {"--walk=new-player",
       {"walk failed: the new-player walk did not end the tutorial in time (last press: login); tutorial step ",
        ", lesson none (at " + where}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.walk);
    std::string out;
    EXPECT_EQ(Walk(c.walk, out, 8), 3) << out;
    EXPECT_TRUE(InOrder(out, c.failure));
    EXPECT_EQ(out.find("main screen reached"), std::string::npos) << out;
  }
}

}  // namespace
