#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "WalkTest.h"
#include "protocol/messages/CSADDFriend.h"
#include "protocol/messages/CSFinishTask.h"
#include "protocol/messages/CSGamble.h"

namespace {

namespace msg = kelgame::message;

constexpr int kNewPlayerSeconds = 600;
constexpr int32_t kLessonUserData = 20004;
constexpr int32_t kLessonFight = 20015;
constexpr int32_t kLessonTeamChange = 20024;
constexpr int32_t kLessonFeed = 20026;
constexpr int32_t kLessonFriendRequest = 20040;
constexpr int32_t kLessonClaim = 20068;
constexpr int32_t kLessonDraw = 20072;
constexpr int32_t kLessonGiftTask = 1009;
// Refusals the server may give the lessons' requests.
constexpr int32_t kLessonInTeam = 11;
constexpr int32_t kLessonBadMaterials = 13;
constexpr int32_t kLessonCannotDraw = 21;
// The server's first account, the walk's guest.
constexpr int64_t kLessonGuest = 10001;

template <class T>
T LessonRequest(const GameServer::Request& r) {
  T message;
  message.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
  return message;
}

// The client run with --walk=new-player against a local game server that makes each new guest
// a brand-new account, with a fresh data folder.
class NewPlayerWalkTest : public WalkTest {
 protected:
  NewPlayerWalkTest() : WalkTest(Options(false), "new-player-walk-test") {}

  // The requests of these ids, in the order the server got them.
  std::vector<int32_t> Asked(const std::vector<int32_t>& ids) const {
    std::vector<int32_t> out;
    for (const auto& r : server.Requests())
      if (std::find(ids.begin(), ids.end(), r.messageId) != ids.end()) out.push_back(r.messageId);
    return out;
  }
  size_t Count(int32_t id) const { return Asked({id}).size(); }

  // Runs the walk while the server refuses the one request of that id that follows the next
  // `letThrough` (a refusal runs nothing); the exit status and the whole output.
  int WalkRefusing(int32_t id, int32_t code, int32_t letThrough, std::string& out) {
    server.SetFault(id, Fault::Error(code).After(letThrough).Times(1));
    return Walk("--walk=new-player", out, kNewPlayerSeconds);
  }
};

// The whole tutorial by the overlay: the story, the stored fight and the card choice, then each
// lesson's speeches, arrows and drag, the fights and the windows after them, to the main screen
// at step 900; the lessons' requests reach the server. A second run finds the main screen.
TEST_F(NewPlayerWalkTest, FollowsEveryLessonToTheMainScreenAtStep900) {
  std::string out;
  const int status = Walk("--walk=new-player", out, kNewPlayerSeconds);
  EXPECT_EQ(status, 0) << out;
  ASSERT_TRUE(InOrder(out, {"scene: LoginScene\n",
                            "window: Splash\n",
                            "  press: login\n",
                            "window: Guide\n",
                            "  page: \"Long ago ",
                            "  page: \"Then bandits ",
                            "  page: \"The villages ",
                            "  page: \"You answered, ",
                            "\" over \"The Border Road\"\n",
                            "  page: \"Steel rings ",
                            "\" over \"The Border Road\"\n",
                            "  page: \"The Border Road\" (sliding away)\n",
                            "scene: BattleScene\n",
                            "  stored fight: yes, chapter 1003, stage ",
                            "  phase: BattleRound",
                            "  phase: ShowWin",
                            "  result: won\n",
                            "tutorial step: 100\n",
                            "scene: LoginScene\n",
                            "window: CardChoose\n",
                            "  speech: ",
                            "  press: next\n",
                            "  press: confirm\n",
                            "  press: yes\n",
                            "tutorial step: 101\n",
                            "scene: MainScene\n"}));
  // Each step in turn, with what its lesson shows and asks.
  EXPECT_TRUE(InOrder(
      out, {"tutorial step: 101\n", "  points at: Slot0", "window: SelectHeader\n", "tutorial step: 102\n",
            "  points at: Slot1", "window: SelectMember\n", "  points at: ConfirmButton\n", "tutorial step: 201\n",
            "  points at: StagesButton\n", "  drag: Position_4 onto TeamBG2\n", "  points at: StartButton\n",
            "tutorial step: 103\n", "  stage fight: chapter 1, stage 1\n", "window: BattleEnd\n", "  press: confirm\n",
            "  speech: ", "tutorial step: 202\n", "window: PveBossList\n", "  points at: 2 ", "tutorial step: 104\n",
            "  stage fight: chapter 1, stage 2\n", "window: FriendShipSettle\n",
            "  assist friend: ", "  points at: AddFriendButton\n", "  press: add friend (guid ", "tutorial step: 203\n",
            "tutorial step: 105\n", "  stage fight: chapter 1, stage 3\n", "  press: continue\n",
            "tutorial step: 106\n", "  points at: ShopButton\n", "  points at: DiamondLottery", "  points at: BtnOne\n",
            "window: LotteryAnimation\n", "tutorial step: 107\n", "tutorial step: 108\n",
            // The fight granted finishes a stage lesson before the battle.
            "tutorial step: 109\n", "  stage fight: chapter 1, stage 4\n", "  points at: UpdateButton\n",
            "window: CultivateSelect\n", "  points at: HomeButton\n", "tutorial step: 110\n", "tutorial step: 111\n",
            "  stage fight: chapter 1, stage 5\n", "  points at: TaskButton\n", "  points at: 1009 ", "  press: yes\n",
            "tutorial step: 112\n", "tutorial step: 900\n", "  stage fight: chapter 2, stage 6\n",
            // The assist asked at 104 is not asked again.
            "window: FriendShipSettle\n", "  asked to be a friend earlier in this walk: ", "  press: continue\n",
            "main screen reached at tutorial step 900\n", "walk arrived at scene MainScene, window Main"}));
  EXPECT_EQ(Count(kLessonFriendRequest), 1u) << out;
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("\nerror: "), std::string::npos) << out;

  // The user data the login's step 0 asks for before the story (it holds no cards); the card
  // choice; the leader and the member; the friend asked at 104; the draw; the drawn card into
  // the team; the feed; the claim; and a fight with its close for each stage.
  const std::vector<int32_t> lessons =
      Asked({kLessonUserData, kLessonTeamChange, kLessonFriendRequest, kLessonDraw, kLessonFeed, kLessonClaim});
  ASSERT_GE(lessons.size(), 9u);
  EXPECT_EQ(std::vector<int32_t>(lessons.begin(), lessons.begin() + 9),
            (std::vector<int32_t>{kLessonUserData, kLessonUserData, kLessonTeamChange, kLessonTeamChange,
                                  kLessonFriendRequest, kLessonDraw, kLessonTeamChange, kLessonFeed, kLessonClaim}));
  EXPECT_EQ(Count(kLessonFight), 6u * 3u);
  const auto requests = server.Requests();
  for (const auto& r : requests) {
    if (r.messageId == kLessonDraw) {
      EXPECT_EQ(LessonRequest<msg::CSGamble>(r).Type(), 1) << "a diamond draw";
      EXPECT_EQ(LessonRequest<msg::CSGamble>(r).Times(), 1);
    }
    if (r.messageId == kLessonClaim) {
      EXPECT_EQ(LessonRequest<msg::CSFinishTask>(r).Templet_id(), kLessonGiftTask);
    }
  }
  // The server keeps the last lesson's step, which a login takes to the end.
  ASSERT_TRUE(server.GetPlayer(kLessonGuest));
  EXPECT_EQ(server.GetPlayer(kLessonGuest)->finishStep, 112);

  std::string again;
  EXPECT_EQ(Walk("--walk=new-player", again, kNewPlayerSeconds), 0) << again;
  EXPECT_TRUE(
      InOrder(again, {"tutorial step: 900\n", "scene: MainScene\n", "main screen reached at tutorial step 900\n"}));
  EXPECT_EQ(again.find("scene: BattleScene"), std::string::npos) << again;
  EXPECT_EQ(again.find("window: Guide\n"), std::string::npos) << again;
}

// Where the server refuses a lesson's request, nothing moves any more: the walk stops once
// NewPlayerWalk::kStallSeconds of game time passed and says where, the step, the lesson, its
// sub-step and target. The next login starts that step's lesson anew
// (the member lesson at 102, the draw at 106, the level-up at 109), and the last run goes on
// to step 900.
TEST_F(NewPlayerWalkTest, ALoginAgainAt102Or106Or109StartsThatStepsLessonAnew) {
  struct Run {
    const char* step;  // the login's step; empty: the story's
    // The lesson's first two things shown in the main scene.
    const char* first;
    const char* second;
    int32_t refused;  // the request refused, 0: none
    int32_t code;
    int32_t letThrough;
    const char* stoppedAt;
    int32_t finishedAfter;
  };
  const Run runs[] = {
      {"", "  points at: Slot0", "  points at: ", kLessonTeamChange, kLessonInTeam, 1,
       "tutorial step 102, lesson GuideMember at sub-step ", 101},
      {"tutorial step: 102\n", "  points at: Slot1", "  points at: ", kLessonDraw, kLessonCannotDraw, 0,
       "tutorial step 106, lesson GuideLottery at sub-step ", 105},
      {"tutorial step: 106\n", "  speech: ", "  points at: ShopButton", kLessonFeed, kLessonBadMaterials, 0,
       "tutorial step 109, lesson GuideUpdate at sub-step ", 108},
      {"tutorial step: 109\n", "  speech: ", "  points at: UpdateButton", 0, 0, 0, "", 112},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(*run.step ? run.step : "first run");
    std::string out;
    server.ClearFaults();
    const int status = run.refused != 0 ? WalkRefusing(run.refused, run.code, run.letThrough, out)
                                        : Walk("--walk=new-player", out, kNewPlayerSeconds);
    if (*run.stoppedAt) {
      EXPECT_NE(status, 0);
      EXPECT_TRUE(InOrder(out, {"walk failed: nothing moved for ", run.stoppedAt, "walk stopped at "}));
    } else {
      EXPECT_EQ(status, 0) << out;
      EXPECT_TRUE(InOrder(out, {"main screen reached at tutorial step 900\n"}));
    }
    if (*run.step) {
      EXPECT_EQ(out.find("window: Guide\n"), std::string::npos) << "no story again\n" << out;
      ASSERT_TRUE(InOrder(out, {run.step, "scene: MainScene\n"}));
    }
    // The first things the lesson shows in the main scene, from its beginning.
    std::vector<std::string> shown;
    std::istringstream lines(out.substr(out.find("scene: MainScene\n")));
    for (std::string line; std::getline(lines, line) && shown.size() < 2;)
      if (line.rfind("  points at: ", 0) == 0 || line.rfind("  speech: ", 0) == 0) shown.push_back(line);
    ASSERT_EQ(shown.size(), 2u) << out;
    EXPECT_EQ(shown[0].rfind(run.first, 0), 0u) << out;
    EXPECT_EQ(shown[1].rfind(run.second, 0), 0u) << out;
    EXPECT_EQ(server.GetPlayer(kLessonGuest)->finishStep, run.finishedAfter);
  }
}

}  // namespace
