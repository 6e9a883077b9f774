// The tutorial's road on the server: the finished step moves on one event each, only from the
// step before, and is reported by the login and the end-of-stage reply; the lessons' fights are
// short wins and the first assists strangers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;

// The account holds two cards of this one template, so the leader change from step 100 swaps one
// copy for the other and only the card's guid differs.
constexpr int32_t kLessonLeader = 1008;
constexpr int32_t kLessonDrawKind = 1;
constexpr int32_t kDiamondDrawCost = 280;  // GambleCost row 1
// The lessons' stages of the sample Copy rows: chapter 1's five, chapter 2's first.
constexpr int32_t kLessonStages[] = {1, 2, 3, 4, 5, 6};
constexpr int32_t kSecondChapterLevel = 5;  // Copy row 2's PlayerLevel

// An account in the tutorial at a given finished step, holding what the lessons use: the
// starting card as leader, a second one, 1190, 1388, 1321, a diamond draw's diamonds and the
// claimable task 1009.
class Tutee {
 public:
  // Fills a player by value and stores it whole before the login, so the first login already sees
  // the chosen step. The cards are added first because the team and the public fields need the
  // guids that AddCard returns. The server is held by reference and must outlive the Tutee.
  Tutee(GameServer& server, int32_t step) : server_(server), client_(server) {
    Player p = server.NewPlayer();
    p.name = "T" + std::to_string(p.accountId);
    p.finishStep = step;
    p.team = {p.AddCard(kLessonLeader)};
    second = p.AddCard(kLessonLeader);
    member = p.AddCard(1190);
    material = p.AddCard(1388);
    drawn = p.AddCard(1321);
    // Exactly one diamond draw's cost, so a single Draw can be paid for without adding more.
    p.dollar = kDiamondDrawCost;
    // The value 0 stands for a stage that is present but not yet cleared; the case of a stage
    // cleared before sets stage 1 to 1 to get the opposite.
    for (const int32_t stage : kLessonStages) p.stages[stage] = 0;
    p.power = 100;
    p.bagCapacity = 50;
    // Task 1 is set up as claimable as well, so that claiming it succeeds and the case at step 110
    // shows that the task's id decides, not a refused claim.
    p.tasks = {{1009, 5, 1}, {1, 1, 1}};
    id = server.PutPlayer(p);
    client_.Login(std::to_string(id));
  }

  // The request carries five slots whatever the team's size, with -1 for an empty one: {second,
  // member} goes out as second, member, -1, -1, -1. Cards past the fifth would be left out.
  ServerTestClient::Reply ChangeTeam(const std::vector<int64_t>& team) {
    msg::CSChangeMember change;
    for (size_t slot = 0; slot < 5; ++slot) change.AddCardguidList(slot < team.size() ? team[slot] : -1);
    return client_.Send(ID::CSChangeMember, change);
  }
  // The stage's three fights with the account's team, then the close; the close's reply.
  msg::SCClearBattleData Clear(int32_t stage) {
    // The team is read back from the server on each call, so a change made by ChangeTeam or Edit
    // beforehand is the one that fights.
    const std::vector<int64_t> team = Me().team;
    for (int32_t round = 1; round <= 3; ++round) {
      msg::CSBattleData ask;
      ask.SetMissionID(stage);
      ask.SetRound(round);
      ask.SetFriendguid(0);
      for (size_t i = 0; i < team.size(); ++i) {
        msg::BattleCard card;
        card.SetCardguid(static_cast<uint64_t>(team[i]));
        card.SetPlace_idx(static_cast<int32_t>(i));
        card.SetState(0);
        ask.AddInfo(card);
      }
      // Fights pile up over calls and are not emptied here, so one Clear leaves three entries and
      // a second would leave six, the oldest in front.
      fights.push_back(ServerTestClient::Parse<msg::SCBattleData>(client_.Send(ID::CSBattleData, ask)).Battle());
    }
    msg::CSClearBattleData close;
    close.SetCopyDetial(1);
    return ServerTestClient::Parse<msg::SCClearBattleData>(client_.Send(ID::CSClearBattleData, close));
  }
  std::vector<int32_t> Draw() {
    msg::CSGamble gamble;
    gamble.SetType(kLessonDrawKind);
    gamble.SetTimes(1);
    const auto reply = ServerTestClient::Parse<msg::SCGambleRet>(client_.Send(ID::CSGamble, gamble));
    return reply.templateIDList();
  }
  // Feeds the material card to whoever leads the team now. The expected result of 1 holds in both
  // feed cases, so at step 107 the feed itself goes through and still must not move the step.
  void Feed() {
    msg::CSCardCombining combine;
    combine.SetHero_cardguid(Me().team.front());
    combine.AddSwallowed_cardguid(material);
    EXPECT_EQ(
        ServerTestClient::Parse<msg::SCCardCombiningRet>(client_.Send(ID::CSCardCombining, combine)).Combine_result(),
        1);
  }
  // Only the kind of reply is checked, which proves the claim was accepted; the effect on the step
  // is left to the caller.
  void Claim(int32_t task) {
    msg::CSFinishTask claim;
    claim.SetPlayer_guid(id);
    claim.SetTemplet_id(task);
    EXPECT_EQ(client_.Send(ID::CSFinishTask, claim).id, static_cast<int32_t>(ID::SCFinishTask));
  }
  msg::SCGetRandomAssistanceList Offers() {
    msg::CSGetRandomAssistanceList ask;
    ask.SetUser_guid(id);
    return ServerTestClient::Parse<msg::SCGetRandomAssistanceList>(client_.Send(ID::CSGetRandomAssistanceList, ask));
  }
  // Me() returns a copy, so changing its result alone would not reach the server; the altered copy
  // has to be put back whole.
  void Edit(const std::function<void(Player&)>& change) {
    Player p = Me();
    change(p);
    server_.PutPlayer(p);
  }
  // Logs the same account in again and takes the step from the login's reply, which is what a
  // returning client would be told, while Me() shows what the server stores.
  int32_t LoginStep() { return client_.Login(std::to_string(id)).Guide_finished_step(); }
  Player Me() { return *server_.GetPlayer(id); }

  int64_t id = 0, second = 0, member = 0, material = 0, drawn = 0;
  std::vector<msg::DataBattle> fights;

 private:
  GameServer& server_;
  ServerTestClient client_;
};

TEST(TutorialTest, EachStepMovesOnItsOwnEventOnly) {
  // A row whose two steps are equal says that the event must leave the step alone. For example,
  // clearing stage 2 moves 103 to 104, but from 102 it stays at 102, because stage 1 is the one
  // awaited there.
  const struct {
    const char* why;
    int32_t from;
    std::function<void(Tutee&)> event;
    int32_t to;
  } cases[] = {
      {"the leader lesson's change", 100, [](Tutee& t) { t.ChangeTeam({t.second}); }, 101},
      {"the member lesson's change", 101,
       [](Tutee& t) {
         t.ChangeTeam({t.second, t.member});
       },
       102},
      {"the second member lesson's change, three cards at level 1", 106,
       [](Tutee& t) {
         // The third card was put in the account by the constructor, so this row can start at 106
         // without running the draw that comes before it.
         t.ChangeTeam({t.second, t.member, t.drawn});
       },
       107},
      {"a team change on the stage road", 102, [](Tutee& t) { t.ChangeTeam({t.second}); }, 102},
      {"the first stage", 102, [](Tutee& t) { t.Clear(1); }, 103},
      {"the second stage", 103, [](Tutee& t) { t.Clear(2); }, 104},
      {"the third stage", 104, [](Tutee& t) { t.Clear(3); }, 105},
      {"the fourth stage", 107, [](Tutee& t) { t.Clear(4); }, 108},
      {"the fifth stage", 109, [](Tutee& t) { t.Clear(5); }, 110},
      {"chapter 2's first stage", 111, [](Tutee& t) { t.Clear(6); }, 112},
      {"a stage out of its turn", 102, [](Tutee& t) { t.Clear(2); }, 102},
      {"a stage cleared before", 102,
       [](Tutee& t) {
         // From 102 a clear of stage 1 would normally give 103; marking the stage as cleared first
         // is the only difference from that row.
         t.Edit([](Player& p) { p.stages[1] = 1; });
         t.Clear(1);
       },
       102},
      {"the draw", 105, [](Tutee& t) { EXPECT_EQ(t.Draw().front(), 1321); }, 106},
      {"a draw before its lesson", 104, [](Tutee& t) { t.Draw(); }, 104},
      {"the feed", 108, [](Tutee& t) { t.Feed(); }, 109},
      {"a feed before its lesson", 107, [](Tutee& t) { t.Feed(); }, 107},
      {"the claim of task 1009", 110, [](Tutee& t) { t.Claim(1009); }, 111},
      {"the claim of another task", 110, [](Tutee& t) { t.Claim(1); }, 110},
      {"after the tutorial", 900, [](Tutee& t) { t.Clear(1); }, 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A server and an account of its own for each row, so no row depends on the steps, cards or
    // diamonds another one left behind.
    GameServer server(TestOptions());
    Tutee t(server, c.from);
    c.event(t);
    EXPECT_EQ(t.Me().finishStep, c.to);
    EXPECT_EQ(t.LoginStep(), c.to);
  }
}

TEST(TutorialTest, TheEndOfStageReplyReportsTheStepAndTheFifthStageOpensChapterTwo) {
  GameServer server(TestOptions());
  Tutee t(server, 109);
  const msg::SCClearBattleData closed = t.Clear(5);
  EXPECT_EQ(closed.Result(), 0);
  EXPECT_EQ(closed.BaseData().Finish_step(), 110);
  EXPECT_GE(closed.BaseData().Level(), kSecondChapterLevel);
  EXPECT_TRUE(t.Me().stages.count(6));
}

TEST(TutorialTest, TheLessonsFightsAreWonAtTheFirstBlowAndOthersAreNot) {
  GameServer server(TestOptions());
  Tutee lesson(server, 102);
  lesson.Clear(1);
  // Stops here if a fight is missing, since the loop below would otherwise pass on an empty list.
  ASSERT_EQ(lesson.fights.size(), 3u);
  for (const auto& fight : lesson.fights) {
    EXPECT_EQ(fight.Win_idx(), 0);
    EXPECT_EQ(fight.userCardCount(), 2);  // the leader and one enemy
    ASSERT_EQ(fight.roundsCount(), 1);
    EXPECT_EQ(fight.roundsList()[0].actionsCount(), 1);
  }
  // The same stage with the same leader, but past the tutorial: the card count differs, so the
  // short fight comes from the account's step and not from the stage's own data.
  Tutee past(server, 900);
  past.Clear(1);
  EXPECT_EQ(past.fights.front().userCardCount(), 1 + 2);  // stage 1's first fight: two stand-ins
}

TEST(TutorialTest, TheCardChoiceGivesTheLessonsHoldingsAndStep100) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  // The id is kept so that the last check can log in to this very account and not create another.
  const int64_t id = client.Login().AccountId();
  msg::CSAskUserData create;
  create.SetIsNewUser(1);
  create.SetUserName("Wren");
  create.SetCardTempletId(1016);
  const auto made = ServerTestClient::Parse<msg::SCAskUserData>(client.Send(ID::CSAskUserData, create));
  EXPECT_EQ(made.BaseData().Finish_step(), 100);
  EXPECT_EQ(made.BaseData().Dollar(), kDiamondDrawCost);
  EXPECT_EQ(made.BaseData().Money(), 1000);
  std::vector<std::pair<int32_t, int32_t>> cards;  // template, team slot
  for (const auto& card : made.BagData().cardInfoList()) cards.emplace_back(card.TemplateId(), card.MemberID());
  // The order is part of the check. Slot 0 is the leader and -1 a card outside the team, so the
  // chosen card comes twice, once leading and once spare for the leader lesson.
  EXPECT_EQ(cards, (std::vector<std::pair<int32_t, int32_t>>{{1016, 0}, {1016, -1}, {1190, -1}, {1388, -1}}));
  EXPECT_EQ(client.Login(std::to_string(id)).Guide_finished_step(), 100);
}

// Every new player sends the client's placeholder name with the card choice; a name given at
// creation is not checked for uniqueness, so the second new player is not locked out.
TEST(TutorialTest, TwoNewPlayersUnderThePlaceholderNameBothPassTheCardChoice) {
  GameServer server(TestOptions());
  // Both clients share one server; with a server each, the two equal names could never meet.
  for (const int32_t card : {1016, 1008}) {
    ServerTestClient client(server);
    client.Login();
    msg::CSAskUserData create;
    create.SetIsNewUser(1);
    create.SetUserName("Traveler");
    create.SetCardTempletId(card);
    const ServerTestClient::Reply reply = client.Send(ID::CSAskUserData, create);
    ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCAskUserData)) << card;
    EXPECT_EQ(ServerTestClient::Parse<msg::SCAskUserData>(reply).BaseData().Finish_step(), 100) << card;
  }
}

TEST(TutorialTest, TheAssistOffersAreStrangersUntilTheFriendLesson) {
  // Steps 103 and 104 lie on either side of the change: the same friend must be missing from the
  // front of the list at the first and stand there at the second.
  for (const auto& [step, friendOffered] : {std::pair{103, false}, std::pair{104, true}}) {
    SCOPED_TRACE(step);
    GameServer server(TestOptions());
    Player pal = server.NewPlayer();
    pal.name = "Pal";
    pal.finishStep = 900;
    pal.team = {pal.AddCard(1009)};
    const int64_t palId = server.PutPlayer(pal);
    Tutee t(server, step);
    // The friendship is written on the tutee's side only; Pal's own list stays as it was.
    t.Edit([&](Player& p) { p.friends.push_back({palId}); });
    const auto offers = t.Offers();
    const auto& list = offers.assistanceListList();
    // The list must hold someone even when the friend is held back, and front() below needs an
    // entry to read.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().Name() == "Pal", friendOffered);
  }
}

}  // namespace
