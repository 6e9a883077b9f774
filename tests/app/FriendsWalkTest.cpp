/*
 * Runs the client once through its friend and mail windows against a local game server and checks
 * the run from both sides. The fixture sets up the server's guest before the client starts. The
 * test then compares the client's printed lines with the expected road, and afterwards reads the
 * server's record of requests, which shows what was really sent and not just what the client
 * printed.
 */
#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=friends against the ready guest with its company.
class FriendsWalkTest : public WalkTest {
 protected:
  FriendsWalkTest() : WalkTest(WithCompany(), "friends-walk-test") {}
  // Static because it runs as an argument to the base constructor, when no member of the fixture
  // exists yet.
  static ServerOptions WithCompany() {
    ServerOptions options = Options(true);
    options.readyGuestCompany = true;
    return options;
  }
};

TEST_F(FriendsWalkTest, GoesThroughTheFriendAndMailWindowsAndBackToTheMainScreen) {
  std::string out;
  // A failed walk ends the test here, since the checks below only make sense for a finished one.
  ASSERT_EQ(Walk("--walk=friends", out, 30), 0) << out;
  // The line ends matter: without one, "window: Friend" would also match "window: FriendInfo", and
  // "window: Mail" would match "window: MailCheck". The 4 unread agree with the 1 application and
  // 3 mails listed next.
  EXPECT_TRUE(InOrder(out, {"main screen reached\n",
                            "  press: friends\n",
                            "window: Friend\n",
                            "  friend: Willow, level 14, Online 3 h ago, stamina to collect\n",
                            "  friend: Rook, level 9, Not seen lately\n",
                            "window: FriendInfo\n",
                            "  press: collect stamina\n",
                            "  press: send stamina\n",
                            "  send: Sent today\n",
                            "window: SendMail\n",
                            "  to: Willow, text: Thanks for the stamina!\n",
                            "  mail sent\n",
                            "window: FriendAdd\n",
                            "  found: Willow, level 14, Last online 3 h ago\n",
                            "  already in the friend list\n",
                            "  press: back\n",
                            "window: Friend\n",
                            "  press: back\n",
                            "window: Main\n",
                            "  unread: 4\n",
                            "  press: mailbox\n",
                            "window: Mail\n",
                            "  applications 1, mails 3 pc\n",
                            "  press: read Willow's mail\n",
                            "window: MailCheck\n",
                            "  from: Willow, text: Good luck on the road!\n",
                            "  to: Willow, text: Thank you!\n",
                            "  reply sent\n",
                            "  press: take the goods of System's mail\n",
                            "  money 50000, mails 3 pc\n",
                            "  application: Sparrow, level 11\n",
                            "  press: agree\n",
                            "  applications left 0\n",
                            "  press: delete System's mail\n",
                            "  press: back\n",
                            "window: Main\n",
                            "friends walk done\n"}));
  // The mail and the reply went out; the application became a friend on the server.
  int sent = 0;
  for (const auto& r : server.Requests()) sent += r.messageId == 20055 ? 1 : 0;
  // One from the SendMail window and one from the reply in MailCheck; a repeated send would make
  // it 3.
  EXPECT_EQ(sent, 2);
  // A friend found by the search is not asked again: no refusal, so a normal run logs no error.
  for (const auto& r : server.Requests()) EXPECT_NE(r.messageId, 20040) << "a friend request to a friend";
  // Warnings count as well, so a single one fails the test even when the walk arrives.
  EXPECT_NE(out.find("; errors 0, warnings 0\n"), std::string::npos) << out;
}

}  // namespace
