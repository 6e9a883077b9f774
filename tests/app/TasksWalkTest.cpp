/*
 * Runs the real client once through its tasks walk against a server in the test's own process,
 * then judges the run by its exit code and by the order of the lines it printed.
 */
#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=tasks against the local game server's ready guest.
class TasksWalkTest : public WalkTest {
 protected:
  TasksWalkTest() : WalkTest(Options(true), "tasks-walk-test") {}
};

TEST_F(TasksWalkTest, ClaimsATaskRedeemsACodeGoesThroughTheMenuAndLogsInAgain) {
  std::string out;
  // A nonzero exit ends the test here with the whole output shown, so the order check below only
  // sees a completed run; 60 is the walk's limit in seconds.
  ASSERT_EQ(Walk("--walk=tasks", out, 60), 0) << out;
  // The claim count is expected on both sides of the claim: 2 before it, 1 after the reward pop-up
  // and the press of back, so one claim must use up exactly one task. The second login counts only
  // after the logout, since its lines must follow LoginScene.
  EXPECT_TRUE(InOrder(out, {"  tasks to claim: 2\n",
                            "main screen reached",
                            "  notice: ",
                            "window: TaskInfo",
                            "  task: Collect 10 cards, ",
                            ", claimable",
                            "  press: claim Collect 10 cards",
                            "pop-up: Task: You received 3 hit point items.",
                            "  press: back",
                            "  tasks to claim: 1\n",
                            "  press: gift",
                            "window: GiftWindow",
                            "pop-up: Gift: Gift received! It has been added to your account.",
                            "window: Help",
                            "window: SystemSet",
                            "  press: sound",
                            "  sound switched off",
                            "  saved: music 1, sound 0",
                            "web page: " + server.BaseUrl() + GameServer::StrategyPath,
                            "  press: close the page",
                            "web page: ",
                            "  press: close the page",
                            "window: HeroInfo",
                            "  press: back",
                            "  press: more",
                            "window: Help",
                            "  press: logout",
                            "scene: LoginScene",
                            "  press: login (again)",
                            "scene: MainScene",
                            "window: Main",
                            "tasks walk done"}));
  // The ordered list would not notice an extra line between its entries, so the failure line is
  // ruled out separately.
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
}

}  // namespace
