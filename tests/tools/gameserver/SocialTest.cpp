/*
 * Drives an in-process GameServer over loopback with friend, mail, stamina and command requests,
 * then checks both the replies and the accounts the server stored. The SocialTest fixture makes
 * the accounts and logs in two clients. The tests stage a situation by copying an account with
 * GetPlayer, editing the copy and handing it to PutPlayer; until that last call the server sees
 * nothing of the edit. Requests then act on the same accounts, so staging has to come before the
 * request it is meant for. The last test starts its own server, because it needs other options.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlayerFile.h"
#include "ServerTestClient.h"
#include "base/Limits.h"

namespace {

using ID = msg::MessageID;

// In seconds, the unit of server.Now() and AdvanceClock.
constexpr int64_t kHour = 3600;

// Gives a request's serialized body as a string, so that a table can hold requests of different
// message types side by side and SendRaw can post them.
template <class T>
std::string Bytes(const T& request) {
  const std::vector<uint8_t> bytes = request.ToByteArray();
  return std::string(bytes.begin(), bytes.end());
}
// A request of one id field, as its id and body.
template <class T>
std::pair<msg::MessageID, std::string> Naming(msg::MessageID id, void (T::*set)(int64_t), int64_t value) {
  // T follows from the setter passed in: with &msg::CSMailRead::SetMail_id and 424242 this builds
  // a CSMailRead whose only field set is mail id 424242.
  T request;
  (request.*set)(value);
  return {id, Bytes(request)};
}

// Three accounts: Ada asks, Bo (whose leader is a trained 1009) writes and applies, Cy was never
// seen since the server made it.
class SocialTest : public ::testing::Test {
 protected:
  SocialTest() : server(TestOptions()), a(server), b(server) {
    Player pa = server.NewPlayer();
    pa.name = "Ada";
    pa.team = {pa.AddCard(1001)};
    idA = server.PutPlayer(pa);
    Player pb = server.NewPlayer();
    pb.name = "Bo";
    pb.level = 9;
    pb.team = {pb.AddCard(1009)};
    // Level 12, 3 attack trainings and skill level 2 all differ, so a mail field filled from the
    // wrong one shows in the mail test.
    pb.cards[0].level = 12;
    pb.cards[0].attackTimes = 3;
    pb.cards[0].skillLevel = 2;
    idB = server.PutPlayer(pb);
    Player pc = server.NewPlayer();
    pc.name = "Cy";
    idC = server.PutPlayer(pc);
    // Cy gets no login here: the test of the friends' hours expects -1 for an account never seen,
    // and a login would end that.
    a.Login(std::to_string(idA));
    b.Login(std::to_string(idB));
  }

  // The mailbox is asked for by account id over the client's own session, so the client and the id
  // passed must belong to the same account.
  msg::SCMailList Mails(ServerTestClient& client, int64_t id) {
    msg::CSMailList list;
    list.SetPlayer_guid(id);
    return ServerTestClient::Parse<msg::SCMailList>(client.Send(ID::CSMailList, list));
  }

  // Makes two accounts friends without any application, so no mail is left behind. A friendship is
  // one entry in each account's list, so both sides are written; a test that undoes one by hand
  // has to clear both as well.
  void Befriend(int64_t x, int64_t y) {
    Player px = *server.GetPlayer(x);
    px.friends.push_back({y});
    server.PutPlayer(px);
    Player py = *server.GetPlayer(y);
    py.friends.push_back({x});
    server.PutPlayer(py);
  }

  // The server must stay declared before the clients: members are built in this order, and each
  // client reads server.port() in its constructor. They are destroyed in reverse, so the clients
  // go while the server still exists.
  GameServer server;
  ServerTestClient a;
  ServerTestClient b;
  int64_t idA = 0;
  int64_t idB = 0;
  int64_t idC = 0;
};

TEST_F(SocialTest, MailsCarryTheClientsKindsStatesTimesAndTheSendersLeader) {
  // The friendship is needed only for Bo's mail, as a mail to a stranger is refused. It is cleared
  // on both sides before the application, which a friend could not send.
  Befriend(idA, idB);
  msg::CSMailSend send;
  send.SetFriend_id(idA);
  send.SetContent("hi");
  ASSERT_EQ(ServerTestClient::Parse<msg::SCMailSend>(b.Send(ID::CSMailSend, send)).State(), 0);
  // Bo writes as a friend; then, no longer one, applies.
  Player pa = *server.GetPlayer(idA);
  pa.friends.clear();
  Player::Mail money;
  // The two goods mails are appended behind Bo's mail and ahead of his application, which fixes
  // the order the cases below rely on: player mail, money, card, application.
  money.id = 900;
  money.type = GameRules::kMailSystem;
  money.itemType = 1;
  money.itemValue = 500;
  money.state = GameRules::kMailRead;
  money.time = 0;
  // Copied from the money mail, so it keeps the system type and the time 0; only the id, goods and
  // state differ.
  Player::Mail card = money;
  card.id = 901;
  card.itemType = 3;
  card.itemValue = 1004;
  card.state = GameRules::kMailTaken;
  pa.mails.push_back(money);
  pa.mails.push_back(card);
  server.PutPlayer(pa);
  Player pb = *server.GetPlayer(idB);
  pb.friends.clear();
  server.PutPlayer(pb);
  msg::CSADDFriend add;
  add.SetFriend_guid(idA);
  ASSERT_EQ(ServerTestClient::Parse<msg::SCADDFriend>(b.Send(ID::CSADDFriend, add)).State(), 1);

  const msg::SCMailList list = Mails(a, idA);
  ASSERT_EQ(list.pbMailCount(), 4);
  // The server numbers the cards, so the expected assist guid is read from Bo's stored account
  // instead of being written as a constant.
  const Player::Card leader = server.GetPlayer(idB)->cards[0];
  struct Case {
    const char* what;
    int32_t type, state, icon;
    int64_t assistGuid;
    int32_t assistTemplate, assistLevel, assistAtt, assistSkillLev;
  };
  // The rows follow the mailbox order. The icon is the sender's leader (1009) for Bo's two mails,
  // nothing for money, and the card given (1004) for card goods. Only the application fills the
  // assist fields, with the leader's id, template, level 12, 3 trainings and skill level 2.
  const Case cases[] = {
      {"player mail", 1, 1, 1009, 0, 0, 0, 0, 0},
      {"money goods, read", 3, 2, 0, 0, 0, 0, 0, 0},
      {"card goods, taken: the card's picture", 3, 3, 1004, 0, 0, 0, 0, 0},
      {"application with the card Bo lends", 2, 1, 1009, leader.id, 1009, 12, 3, 2},
  };
  // The count of 4 asserted above matches the four rows and keeps the index inside the list.
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const msg::PBMail& m = list.pbMailList()[static_cast<size_t>(i)];
    EXPECT_EQ(m.Type(), c.type);
    EXPECT_EQ(m.State(), c.state);
    EXPECT_EQ(m.Icon_id(), c.icon);
    EXPECT_EQ(m.Assist_card_guid(), c.assistGuid);
    EXPECT_EQ(m.Assist_card_templet_id(), c.assistTemplate);
    EXPECT_EQ(m.Assist_card_level(), c.assistLevel);
    EXPECT_EQ(m.Assist_card_att_times(), c.assistAtt);
    EXPECT_EQ(m.Assist_card_skill_lev(), c.assistSkillLev);
  }
  // Milliseconds, as the client dates them.
  const int64_t now = server.Now();
  // Now() is in seconds, hence the factor 1000. The mail was stamped a little before now was read,
  // so up to five seconds of difference pass.
  EXPECT_NEAR(static_cast<double>(list.pbMailList()[0].From_time()), static_cast<double>(now * 1000), 5000.0);
  // A stored time of 0 stays 0 in the reply.
  EXPECT_EQ(list.pbMailList()[1].From_time(), 0);
  // The badge counts the application and the unread player mail.
  EXPECT_EQ(a.UserData().BaseData().NoReadMail(), 2);
}

TEST_F(SocialTest, AnAnsweredApplicationLeavesTheMailbox) {
  // Answer 1 agrees and answer 2 declines. Each round sends a fresh application, because either
  // answer takes it out of the mailbox.
  for (const int32_t answer : {1, 2}) {
    SCOPED_TRACE(answer);
    msg::CSADDFriend add;
    add.SetFriend_guid(idA);
    ASSERT_EQ(ServerTestClient::Parse<msg::SCADDFriend>(b.Send(ID::CSADDFriend, add)).State(), 1);
    const msg::SCMailList before = Mails(a, idA);
    ASSERT_EQ(before.pbMailCount(), 1);
    msg::CSMailFriend reply;
    reply.SetMail_id(before.pbMailList()[0].Mail_id());
    reply.SetState(answer);
    // Both answers get the same reply id, so only the two friend lists checked below tell agreeing
    // from declining.
    ASSERT_EQ(a.Send(ID::CSMailFriend, reply).id, static_cast<int32_t>(ID::SCMailFriend));
    EXPECT_EQ(Mails(a, idA).pbMailCount(), 0);
    EXPECT_EQ(server.GetPlayer(idA)->friends.size(), answer == 1 ? 1u : 0u);
    EXPECT_EQ(server.GetPlayer(idB)->friends.size(), answer == 1 ? 1u : 0u);
    // Answering it again finds nothing.
    EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSMailFriend, reply)), Refusal::kMailNotFound);
    // Strangers again for the next answer.
    if (answer == 1) {
      Player pa = *server.GetPlayer(idA);
      pa.friends.clear();
      server.PutPlayer(pa);
      Player pb = *server.GetPlayer(idB);
      pb.friends.clear();
      server.PutPlayer(pb);
    }
  }
}

// Bo applies to Ada and Ada to Bo, and they become friends; whoever ends the friendship, no
// application between them is left, so that an old one cannot make them friends again.
TEST_F(SocialTest, AFriendshipBegunOrEndedLeavesNoApplicationToAgreeTo) {
  // Returns the whole reply, since a refusal comes back as an SCErrorMsg and so fails the id
  // checks below.
  const auto add = [](ServerTestClient& from, int64_t to) {
    msg::CSADDFriend request;
    request.SetFriend_guid(to);
    return from.Send(ID::CSADDFriend, request);
  };
  const auto agree = [](ServerTestClient& client, int64_t mailId) {
    msg::CSMailFriend answer;
    answer.SetMail_id(mailId);
    answer.SetState(1);
    return client.Send(ID::CSMailFriend, answer);
  };
  // Clears friends and mails of Ada and Bo, so that after one application each way the mail at
  // index 0 is that application.
  const auto strangers = [&] {
    for (const int64_t id : {idA, idB}) {
      Player p = *server.GetPlayer(id);
      p.friends.clear();
      p.mails.clear();
      server.PutPlayer(p);
    }
  };
  for (const bool adaEnds : {false, true}) {
    SCOPED_TRACE(adaEnds ? "Ada ends it" : "Bo ends it");
    strangers();
    ASSERT_EQ(add(b, idA).id, static_cast<int32_t>(ID::SCADDFriend));
    ASSERT_EQ(add(a, idB).id, static_cast<int32_t>(ID::SCADDFriend));
    // Both ids are read before either is answered: the agreement empties both mailboxes, and
    // boToAda is used again after the friendship has ended.
    const int64_t boToAda = Mails(a, idA).pbMailList()[0].Mail_id();
    const int64_t adaToBo = Mails(b, idB).pbMailList()[0].Mail_id();
    // Bo agrees to Ada's: the friendship answers Bo's own application too.
    ASSERT_EQ(agree(b, adaToBo).id, static_cast<int32_t>(ID::SCMailFriend));
    EXPECT_EQ(Mails(a, idA).pbMailCount(), 0);
    EXPECT_EQ(Mails(b, idB).pbMailCount(), 0);
    msg::CSDeleteFriend end;
    end.SetFriend_guid(adaEnds ? idB : idA);
    ASSERT_EQ((adaEnds ? a : b).Send(ID::CSDeleteFriend, end).id, static_cast<int32_t>(ID::SCDeleteFriend));
    // Replays the agreement to Bo's old application. It has to be refused as not found, and the
    // friend lists must stay empty.
    EXPECT_EQ(ServerTestClient::ErrorOf(agree(a, boToAda)), Refusal::kMailNotFound);
    EXPECT_TRUE(server.GetPlayer(idA)->friends.empty());
    EXPECT_TRUE(server.GetPlayer(idB)->friends.empty());
  }
  // Applications that waited through a friendship (as an older server kept them) go when it ends.
  strangers();
  // The friendship and the applications are put straight into the accounts, as an agreement
  // through the server would clear the applications, as the loop above shows.
  Befriend(idA, idB);
  // A bystander: ending the friendship with Bo must remove only the applications between the two.
  ASSERT_EQ(add(a, idC).id, static_cast<int32_t>(ID::SCADDFriend));
  for (const auto& [to, from] : {std::pair{idA, idB}, std::pair{idB, idA}}) {
    Player p = *server.GetPlayer(to);
    Player::Mail application;
    // Adding the account's id gives the two applications different mail ids.
    application.id = 7000 + to;
    application.type = GameRules::kMailFriendRequest;
    application.fromId = from;
    p.mails.push_back(application);
    server.PutPlayer(p);
  }
  msg::CSDeleteFriend end;
  end.SetFriend_guid(idA);
  ASSERT_EQ(b.Send(ID::CSDeleteFriend, end).id, static_cast<int32_t>(ID::SCDeleteFriend));
  EXPECT_TRUE(server.GetPlayer(idA)->mails.empty());
  EXPECT_TRUE(server.GetPlayer(idB)->mails.empty());
  EXPECT_EQ(server.GetPlayer(idC)->mails.size(), 1u) << "Ada's application to Cy stands";
}

// Each refused friend or mail request answers the code naming its reason and leaves every
// account as it was in its saved form.
TEST_F(SocialTest, ARefusedFriendOrMailRequestNamesItsReasonAndChangesNoAccount) {
  Befriend(idB, idA);
  Player pa = *server.GetPlayer(idA);
  // With no gift waiting, Bo's friendship with Ada still lets the case of taking stamina reach
  // kNoStaminaWaiting, not kNotAFriend.
  pa.friends[0].giftWaiting = 0;
  server.PutPlayer(pa);
  Player pb = *server.GetPlayer(idB);
  // Dividing by the 86400 seconds of a day gives a day number: 172800 to 259199 all give 2.
  // Storing today's number makes Bo's next gift to Ada the second of the day.
  pb.friends[0].gaveDay = server.Now() / (24 * kHour);  // Bo gave Ada stamina today
  server.PutPlayer(pb);
  // A mailbox holds its bound of applications and its bound of other mails.
  const auto fullMailbox = [&](int64_t id, int32_t type) {
    // Resizing and then writing id, type and sender of every entry fills the box to exactly its
    // bound. Applications get a different sender each; other mails get sender 0, so that Bo's
    // request meets the full mailbox and not his own share of it.
    Player p = *server.GetPlayer(id);
    const bool applications = type == GameRules::kMailFriendRequest;
    p.mails.resize(applications ? base::Limits::kApplicationsPerReply : base::Limits::kMailsPerReply);
    for (size_t i = 0; i < p.mails.size(); ++i) {
      p.mails[i].id = 5000 + static_cast<int64_t>(i);
      p.mails[i].type = type;
      p.mails[i].fromId = applications ? 6000 + static_cast<int64_t>(i) : 0;
    }
    server.PutPlayer(p);
  };
  // Cy applied to Bo.
  constexpr int64_t kFromCy = 4242;
  const auto cyApplied = [&] {
    Player p = *server.GetPlayer(idB);
    Player::Mail application;
    application.id = kFromCy;
    application.type = GameRules::kMailFriendRequest;
    application.fromId = idC;
    application.from = "Cy";
    p.mails.push_back(application);
    server.PutPlayer(p);
  };
  // The table builds its requests before any setUp runs, so the application is named by the fixed
  // id that cyApplied gives it later.
  const auto agree = [](int64_t mailId) {
    msg::CSMailFriend m;
    m.SetMail_id(mailId);
    m.SetState(1);
    return std::pair{ID::CSMailFriend, Bytes(m)};
  };
  // Lowers the maximum to the present count instead of adding friends: Bo with one friend gets a
  // maximum of 1, Cy with none gets 0.
  const auto fullList = [&](int64_t id) {
    Player p = *server.GetPlayer(id);
    p.friendMax = static_cast<int32_t>(p.friends.size());
    server.PutPlayer(p);
  };
  const auto mail = [](int64_t to, const char* text) {
    msg::CSMailSend m;
    m.SetFriend_id(to);
    m.SetContent(text);
    return std::pair{ID::CSMailSend, Bytes(m)};
  };
  const auto add = [](int64_t to) { return Naming(ID::CSADDFriend, &msg::CSADDFriend::SetFriend_guid, to); };
  const auto give = [](int64_t to) {
    return Naming(ID::CSGiveFriendPower, &msg::CSGiveFriendPower::SetFriend_guid, to);
  };
  const auto take = [](int64_t from) {
    return Naming(ID::CSGetFriendPower, &msg::CSGetFriendPower::SetFriend_guid, from);
  };
  const auto unfriend = [](int64_t id) { return Naming(ID::CSDeleteFriend, &msg::CSDeleteFriend::SetFriend_guid, id); };
  const auto read = [](int64_t mailId) { return Naming(ID::CSMailRead, &msg::CSMailRead::SetMail_id, mailId); };
  const auto remove = [](int64_t mailId) { return Naming(ID::CSMailDelete, &msg::CSMailDelete::SetMail_id, mailId); };
  // Bo sends every request. A setUp stages what its case needs beyond the accounts above, and an
  // empty one means they already lead to the refusal.
  const struct {
    const char* why;
    std::function<void()> setUp;  // on a copy of the accounts above, put back after the case
    std::pair<ID, std::string> request;
    int32_t error;
  } cases[] = {
      {"a mail to a full mailbox", [&] { fullMailbox(idA, GameRules::kMailSystem); }, mail(idA, "hi"),
       Refusal::kMailboxFull},
      {"a mail to a stranger", [] {}, mail(idC, "hi"), Refusal::kNotAFriend},
      {"an empty mail", [] {}, mail(idA, ""), Refusal::kEmptyMail},
      {"a request to a friend", [] {}, add(idA), Refusal::kAlreadyFriend},
      {"a request with the own list full", [&] { fullList(idB); }, add(idC), Refusal::kFriendListFull},
      {"a mail past the sender's share of the mailbox",
       [&] {
         // Fills Bo's share of Ada's mailbox exactly, so his next mail is the first one past it.
         Player p = *server.GetPlayer(idA);
         for (int32_t i = 0; i < base::Limits::kMailsPerSender; ++i) {
           Player::Mail mine;
           mine.id = 5100 + i;
           mine.type = GameRules::kMailPlayer;
           mine.fromId = idB;
           p.mails.push_back(mine);
         }
         server.PutPlayer(p);
       },
       mail(idA, "hi"), Refusal::kSenderMailsFull},
      {"agreeing with the own list full",
       [&] {
         // Each helper reads the stored account and puts it back whole, so the second keeps the
         // application the first added.
         cyApplied();
         fullList(idB);
       },
       agree(kFromCy), Refusal::kFriendListFull},
      {"agreeing to an applicant whose list is full",
       [&] {
         // Here the full list is Cy's while Bo's has room, which is what separates this code from
         // the one in the case before.
         cyApplied();
         fullList(idC);
       },
       agree(kFromCy), Refusal::kOtherFriendListFull},
      {"a request to nobody", [] {}, add(424242), Refusal::kNoSuchPlayer},
      {"stamina to a stranger", [] {}, give(idC), Refusal::kNotAFriend},
      {"stamina twice a day", [] {}, give(idA), Refusal::kStaminaSentToday},
      {"stamina taken when none waits", [] {}, take(idA), Refusal::kNoStaminaWaiting},
      {"unfriending a stranger", [] {}, unfriend(idC), Refusal::kNotAFriend},
      {"reading a mail not there", [] {}, read(424242), Refusal::kMailNotFound},
      {"deleting a mail not there", [] {}, remove(424242), Refusal::kMailNotFound},
  };
  // An account in its saved form, but for the time of its last request (a refused one sets it).
  const auto held = [&](int64_t id) {
    Player p = *server.GetPlayer(id);
    p.lastSeen = 0;
    return PlayerFile::ToText(p);
  };
  // Taken after the staging above, so each case starts from the friendship, the empty gift and
  // today's stamina.
  const std::vector<Player> start = {*server.GetPlayer(idA), *server.GetPlayer(idB), *server.GetPlayer(idC)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const Player& p : start) server.PutPlayer(p);
    // The setUp runs before the accounts are recorded, so its own edits do not count as changes
    // made by the refused request.
    c.setUp();
    std::vector<std::string> before;
    for (const int64_t id : {idA, idB, idC}) before.push_back(held(id));
    EXPECT_EQ(ServerTestClient::ErrorOf(b.SendRaw(static_cast<int32_t>(c.request.first), c.request.second)), c.error);
    std::vector<std::string> after;
    for (const int64_t id : {idA, idB, idC}) after.push_back(held(id));
    EXPECT_EQ(after, before);
  }
}

// One sender fills only its share of a mailbox: its mails past the share are refused while a
// second friend's still arrive, and asking to be a friend again adds nothing. Applicants made
// in numbers fill the applications, and each new one pushes out the oldest, so that the next
// real applicant is still heard.
TEST_F(SocialTest, AFloodByOneSenderOrByManyLeavesRoomForOthers) {
  Befriend(idA, idB);
  Befriend(idA, idC);
  // The fixture has no client for Cy, and this test needs Cy to send a mail and read a mailbox.
  ServerTestClient c(server);
  c.Login(std::to_string(idC));
  // Gives -1 for a mail that was accepted, or the refusal's code.
  const auto mail = [&](ServerTestClient& from, const char* text) {
    msg::CSMailSend m;
    m.SetFriend_id(idA);
    m.SetContent(text);
    return ServerTestClient::ErrorOf(from.Send(ID::CSMailSend, m));
  };
  for (int32_t i = 0; i < base::Limits::kMailsPerSender; ++i) ASSERT_EQ(mail(b, "a"), -1) << i;
  EXPECT_EQ(mail(b, "a"), Refusal::kSenderMailsFull);
  EXPECT_EQ(mail(c, "hello"), -1);
  const auto add = [](ServerTestClient& from, int64_t to) {
    msg::CSADDFriend m;
    m.SetFriend_guid(to);
    return from.Send(ID::CSADDFriend, m).id;
  };
  Player unfriended = *server.GetPlayer(idB);
  unfriended.friends.clear();
  server.PutPlayer(unfriended);
  // The second application is answered like the first, so only the mailbox count of 1 shows that
  // it added nothing.
  ASSERT_EQ(add(b, idC), static_cast<int32_t>(ID::SCADDFriend));
  ASSERT_EQ(add(b, idC), static_cast<int32_t>(ID::SCADDFriend));
  EXPECT_EQ(Mails(c, idC).pbMailCount(), 1);

  // As many applicants again as the mailbox holds applications, and three more.
  std::vector<int64_t> applicants;
  // Bo's application already waits, so the bound plus three more makes four too many: Bo's and
  // those of the first three applicants are pushed out.
  for (int32_t i = 0; i < base::Limits::kApplicationsPerReply + 3; ++i) {
    Player p = server.NewPlayer();
    p.name = "Applicant" + std::to_string(i);
    applicants.push_back(server.PutPlayer(p));
    ServerTestClient applicant(server);
    applicant.Login(std::to_string(applicants.back()));
    ASSERT_EQ(add(applicant, idC), static_cast<int32_t>(ID::SCADDFriend)) << i;
  }
  std::vector<int64_t> waiting;
  const Player cy = *server.GetPlayer(idC);
  for (const Player::Mail& m : cy.mails)
    if (m.type == GameRules::kMailFriendRequest) waiting.push_back(m.fromId);
  // The list runs from oldest to newest, so the ids must match in order as well as in number.
  // Stepping back from the end by the bound skips the first three applicants.
  EXPECT_EQ(waiting, std::vector<int64_t>(applicants.end() - base::Limits::kApplicationsPerReply, applicants.end()));
}

TEST_F(SocialTest, FriendsHoursCountFromTheirLastRequest) {
  Befriend(idA, idB);
  Befriend(idA, idC);
  // Sends a new request at each call, so every check sees the clock and the last requests as they
  // are then. Ada is the one asking, which leaves Bo's and Cy's times alone.
  const auto hours = [&] {
    msg::CSFriendsList ask;
    ask.SetUser_guid(idA);
    const auto list = ServerTestClient::Parse<msg::SCFriendsList>(a.Send(ID::CSFriendsList, ask));
    std::map<int64_t, int32_t> by;
    for (const auto& f : list.friendsListList()) by[f.Guid()] = f.Last_online_hours();
    return by;
  };
  EXPECT_EQ(hours()[idB], 0) << "Bo logged in just now";
  EXPECT_EQ(hours()[idC], -1) << "Cy was never seen";
  // Hours are whole and rounded down: 50 hours and 59 minutes are 183540 seconds, and divided by
  // 3600 that gives 50. The missing minute leaves room for the time the test itself takes.
  server.AdvanceClock(50 * kHour + 59 * 60);
  EXPECT_EQ(hours()[idB], 50);
  // Bo's next request, even one refused, counts as seen.
  msg::CSSearchFriend search;
  search.SetFriend_guid(999999);
  EXPECT_EQ(ServerTestClient::ErrorOf(b.Send(ID::CSSearchFriend, search)), Refusal::kNoSuchPlayer);
  EXPECT_EQ(hours()[idB], 0);
}

TEST_F(SocialTest, OnlyADeveloperSendsCommandsAndTheTextAfterTheMarkerRuns) {
  // Ada logged in before the flag was put, and no new login follows, so the flag has to count from
  // her next request on.
  Player pa = *server.GetPlayer(idA);
  pa.developer = true;
  server.PutPlayer(pa);
  struct Case {
    ServerTestClient* client;
    const char* text;
    int32_t error;   // -1: answered with the reply
    int32_t result;  // the reply's result
  };
  // Must outlive the cases, which keep only a pointer to its characters.
  const std::string longDigits(100000, '7');
  // What stands before the marker is ignored, as in "12#dollar 45", while a marker with no command
  // behind it answers result 1. The long money text has 7 characters before its 26 digits, 33 in
  // all and so one past the bound.
  const Case cases[] = {
      {&a, "#money 123", -1, 0},
      {&a, "12#dollar 45", -1, 0},
      {&a, "#", -1, 1},
      {&a, "#12345", -1, 1},
      // From anyone else the text is a search, and no player is found by it, however long.
      {&b, "#money 123", Refusal::kNoSuchPlayer, 0},
      {&b, "#money 12345678901234567890123456", Refusal::kNoSuchPlayer, 0},
      {&b, longDigits.c_str(), Refusal::kNoSuchPlayer, 0},
      // Without the marker it is no command, a developer's text too.
      {&a, longDigits.c_str(), Refusal::kNoSuchPlayer, 0},
      // Past the search's bound (32), a developer's command is refused for its length.
      {&a, "#money 12345678901234567890123456", Refusal::kSearchTooLong, 0},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, or the long digits would put 100000 of them in every failure message.
    SCOPED_TRACE(std::string(c.text).substr(0, 40));
    msg::CSGMcmds command;
    command.SetCmds(c.text);
    const auto reply = c.client->Send(ID::CSGMcmds, command);
    EXPECT_EQ(ServerTestClient::ErrorOf(reply), c.error);
    // A refusal is an SCErrorMsg and has no result to read, so the result column of those rows is
    // not compared.
    if (c.error < 0) {
      EXPECT_EQ(ServerTestClient::Parse<msg::SCGMcmds>(reply).Result(), c.result);
    }
  }
  // Also shows that the refused long command, which ran after "#money 123", left the money alone.
  EXPECT_EQ(server.GetPlayer(idA)->money, 123);
  EXPECT_EQ(server.GetPlayer(idA)->dollar, 45);
  EXPECT_NE(server.GetPlayer(idB)->money, 123);
}

}  // namespace

namespace {

// Company is an option given when the server is made. Two guests are needed, as only a second one
// can show that the companions are not made anew for each.
TEST(SocialCompanyTest, ReadyGuestsGetFriendsMailsAndAnApplicationFromAccountsMadeOnce) {
  ServerOptions options = TestOptions();
  options.readyGuest = true;
  options.readyGuestCompany = true;
  GameServer server(options);
  ServerTestClient first(server);
  ServerTestClient second(server);
  const int64_t one = first.Login().AccountId();
  const int64_t two = second.Login().AccountId();
  for (const int64_t id : {one, two}) {
    SCOPED_TRACE(id);
    const Player guest = *server.GetPlayer(id);
    // Stops the test here if the list is short, since friends[0] is read below.
    ASSERT_EQ(guest.friends.size(), 2u);
    EXPECT_EQ(guest.friends[0].giftWaiting, GameRules::kFriendGift);
    std::vector<int32_t> kinds;
    for (const auto& mail : guest.mails) kinds.push_back(mail.type);
    // Compares the whole list, so the order of the mails counts too: player mail, application,
    // then two system mails.
    EXPECT_EQ(kinds, (std::vector<int32_t>{GameRules::kMailPlayer, GameRules::kMailFriendRequest,
                                           GameRules::kMailSystem, GameRules::kMailSystem}));
    EXPECT_EQ(server.GetPlayer(guest.friends[0].id)->name, "Willow");
  }
  // The same three companions serve both guests.
  EXPECT_EQ(server.GetPlayer(one)->friends[0].id, server.GetPlayer(two)->friends[0].id);
  EXPECT_EQ(server.GetPlayer(server.GetPlayer(one)->friends[0].id)->friends.size(), 2u);
}

}  // namespace
