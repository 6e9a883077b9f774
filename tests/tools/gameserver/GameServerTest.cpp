/*
 * Starts the game server inside the test process and checks it from both sides: over HTTP, as the
 * game client would see it, and through copies of the stored accounts. Most tests fill in options,
 * construct a server, log a client in and then send requests, because the login provides the
 * session that later requests carry. To arrange an account, a test edits a copy and stores it
 * again; editing the copy alone changes nothing on the server. Tests that write account files or
 * damaged tables work in temporary folders that they empty first. Raw sockets replace the HTTP
 * client where a request has to stay unfinished.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "GameRules.h"
#include "GameTables.h"
#include "PlayerFile.h"
#include "ServerTestClient.h"
#include "base/AccountView.h"

namespace {

using ID = msg::MessageID;

// One failure is asked for, so the first of two requests gets 503 and the second gets the list.
TEST(GameServerTest, ListNamesTheGameAddressAndFailsAsOftenAsAsked) {
  ServerOptions options = TestOptions();
  options.failListTimes = 1;
  options.serverState = 4;
  GameServer server(options);
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Get(GameServer::ServerListPath)->status, 503);
  const auto ok = client.Get(GameServer::ServerListPath);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // Tabs separate the fields and a newline ends the row. The address comes from the running
  // server, so the expectation holds whatever port it got, and the closing 4 is the serverState
  // set above.
  EXPECT_EQ(ok->body, "1\tLocal\t" + server.BaseUrl() + "/game\t4\n");
  // The failed request is counted as well: one 503 and one 200 make 2.
  EXPECT_EQ(server.ListRequests(), 2);
}

TEST(GameServerTest, TrackingEventsAnswerStatusOne) {
  GameServer server(TestOptions());
  httplib::Client client("127.0.0.1", server.port());
  // The second path has a longer prefix and a query string, so an exact match on one fixed path
  // would not serve both.
  for (const char* path : {"/adapi/launch", "/track/v1/adapi/first_pay?device=abc"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body, "{\"status\":1}") << path;
  }
}

TEST(GameServerTest, TheStrategyPageIsAnHtmlPage) {
  GameServer server(TestOptions());
  httplib::Client client("127.0.0.1", server.port());
  const auto res = client.Get(GameServer::StrategyPath);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The whole header value is compared, so even an added charset would fail here.
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html");
  EXPECT_NE(res->body.find("<title>Strategy</title>"), std::string::npos) << res->body;
}

// Follows one account from its first login, at step 0 without cards, through the card choice,
// which brings it to step 100, to the skipped tutorial at 900.
TEST(GameServerTest, ANewGuestChoosesItsLeaderAndSkipsTheTutorial) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  const msg::SCLoginRet login = client.Login();
  EXPECT_EQ(login.State(), 1);
  // The first account of this server gets 10001, and the steps below address it by that number.
  EXPECT_EQ(login.AccountId(), 10001);
  EXPECT_EQ(login.Guide_finished_step(), 0);
  EXPECT_FALSE(login.HasType());
  EXPECT_FALSE(client.session.empty());

  // User data can be read before the name and card are chosen: the bag is empty, yet stage 1 is
  // already listed.
  const msg::SCAskUserData fresh = client.UserData();
  EXPECT_EQ(fresh.BagData().cardInfoCount(), 0);
  EXPECT_EQ(fresh.BaseData().Finish_step(), 0);
  ASSERT_GE(fresh.CopyData().normalCopyCount(), 1);
  EXPECT_EQ(fresh.CopyData().normalCopyList()[0].BattleId(), 1);

  // The message that reads user data also creates the player: IsNewUser 1 makes it carry the name
  // and the first card.
  msg::CSAskUserData create;
  create.SetIsNewUser(1);
  create.SetUserName("Rook");
  create.SetCardTempletId(1012);
  const msg::SCAskUserData made = ServerTestClient::Parse<msg::SCAskUserData>(client.Send(ID::CSAskUserData, create));
  EXPECT_EQ(made.BaseData().Name(), "Rook");
  // The chosen card leads; the tutorial's cards wait outside the team (TutorialTest).
  ASSERT_GE(made.BagData().cardInfoCount(), 1);
  EXPECT_EQ(made.BagData().cardInfoList()[0].TemplateId(), 1012);
  EXPECT_EQ(made.BagData().cardInfoList()[0].MemberID(), 0);
  // The count is read rather than written out, because creation adds the tutorial's cards beside
  // the chosen one. It is the reference for the refused second creation.
  const size_t owned = server.GetPlayer(10001)->cards.size();
  // A second creation is refused and changes nothing.
  create.SetCardTempletId(1008);
  EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSAskUserData, create)), 8);
  EXPECT_EQ(server.GetPlayer(10001)->cards.size(), owned);

  // A step before the card choice, now that it is made, would send the next login into the story.
  for (const int32_t back : {0, 99, -1}) {
    SCOPED_TRACE(back);
    msg::CSGuide guideBack;
    guideBack.SetPlayer_guid(10001);
    guideBack.SetFinish_step(back);
    // The account stands at 100, so 99 tests the edge just below it, and 0 and -1 the steps
    // further back. Each must be refused and leave 100 stored.
    EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSGuide, guideBack)), 8);
    EXPECT_EQ(server.GetPlayer(10001)->finishStep, 100);
  }

  msg::CSGuide skip;
  skip.SetPlayer_guid(10001);
  skip.SetFinish_step(901);
  const auto guide = client.Send(ID::CSGuide, skip);
  ASSERT_EQ(guide.id, static_cast<int32_t>(ID::SCGuide));
  // The 901 asked for is answered as 900, and the login below reports 900 too, so the adjusted
  // step is what the account keeps.
  EXPECT_EQ(ServerTestClient::Parse<msg::SCGuide>(guide).BaseData().Finish_step(), 900);
  EXPECT_EQ(client.Login("10001").Guide_finished_step(), 900);
}

TEST(GameServerTest, RequestsWithoutSessionOrUnknownAreAnsweredWithErrorsAndChangeNothing) {
  GameServer server(TestOptions());
  Player made = server.NewPlayer();
  // Two cards in the team give the refused changes something to alter: had one gone through, the
  // comparison with made.team at the end would show it.
  made.team = {made.AddCard(1001), made.AddCard(1003)};
  const int64_t id = server.PutPlayer(made);
  ServerTestClient client(server);

  // The request is well formed and names a card the account owns, so the missing session is the
  // reason for the 7.
  msg::CSChangeMember change;
  change.AddCardguidList(made.team[1]);
  EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSChangeMember, change)), 7);
  EXPECT_TRUE(client.session.empty());
  EXPECT_EQ(ServerTestClient::ErrorOf(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02")), 7);

  client.Login(std::to_string(id));
  const std::string session = client.session;
  // With a session the code changes from 7 to 8, both for an id the server does not know and for
  // the bodies below that do not parse.
  EXPECT_EQ(ServerTestClient::ErrorOf(client.SendRaw(20010, "")), 8);
  // Both bytes have the continuation bit set, so the first varint does not end within the body and
  // parsing fails.
  EXPECT_EQ(ServerTestClient::ErrorOf(client.SendRaw(static_cast<int32_t>(ID::CSChangeMember), "\xff\xff")), 8);
  // A required field missing is a body that does not parse.
  EXPECT_EQ(ServerTestClient::ErrorOf(client.SendRaw(static_cast<int32_t>(ID::CSGuide), "")), 8);
  // Errors must not cost the player the login: the session is the one handed out before them.
  EXPECT_EQ(client.session, session);
  httplib::Client raw("127.0.0.1", server.port());
  // Posted with plain httplib because ServerTestClient takes the message id as a number, and this
  // header has to hold text. The server still answers with a message of its own, told by the id in
  // the reply's header.
  const auto noId = raw.Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "x"}}, "", "a/b");
  ASSERT_TRUE(noId);
  EXPECT_EQ(noId->get_header_value(GameServer::MessageIdHeader), "20049");
  EXPECT_EQ(server.GetPlayer(id)->team, made.team);
}

TEST(GameServerTest, EveryRequestOfTheClientHasAHandler) {
  // The table is looked up directly, without a server. A message added to the client is covered
  // once its id is added to this list by hand.
  const HandlerTable table = HandlerTable::Full();
  for (const ID id : {ID::CSAskUserData,
                      ID::CSBattleData,
                      ID::CSPVPBattleData,
                      ID::CSChangeMember,
                      ID::CSCardCombining,
                      ID::CSCardEvolve,
                      ID::CSCardStrengthen,
                      ID::CSFriendsList,
                      ID::CSSearchFriend,
                      ID::CSGiveFriendPower,
                      ID::CSGetFriendPower,
                      ID::CSADDFriend,
                      ID::CSDeleteFriend,
                      ID::CSGetRandomAssistanceList,
                      ID::CSSellCard,
                      ID::CSMailList,
                      ID::CSMailDelete,
                      ID::CSMailSend,
                      ID::CSMailFriend,
                      ID::CSMailSystem,
                      ID::CSMailRead,
                      ID::CSGMcmds,
                      ID::CSTaskList,
                      ID::CSFinishTask,
                      ID::CSShop,
                      ID::CSGamble,
                      ID::CSGuide,
                      ID::CSChangeName,
                      ID::CSBindAccount,
                      ID::CSAskPVPList,
                      ID::CSAskScoreShopFresh,
                      ID::CSPVPShop,
                      ID::CSProductList,
                      ID::CSClearBattleData,
                      ID::CSRandomCardFree,
                      ID::CS20038,
                      ID::CS20039,
                      ID::CS20040,
                      ID::CS20041,
                      ID::CSscode,
                      ID::CSPPProductList,
                      ID::CSPPVerifyCharge})
    EXPECT_NE(table.Find(static_cast<int32_t>(id)), nullptr) << static_cast<int32_t>(id);
}

// The faults are set in turn on one running server. Those without a count stay in force, so the
// test also relies on a later fault for the same message taking over from the earlier one.
TEST(GameServerTest, FaultsOnDemand) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  client.Login();
  const int64_t id = 10001;

  server.SetFault(static_cast<int32_t>(ID::CSAskUserData), Fault::Error(46).Times(1));
  EXPECT_EQ(ServerTestClient::ErrorOf(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02")), 46);
  // Used up after one request.
  EXPECT_EQ(client.UserData().BaseData().Level(), 1);

  // A recorded reply replaces the fight. The request body is empty, mission 7 can come only from
  // the recording, and the account's own fight must stay at mission 0, which shows that no fight
  // was stored.
  msg::SCBattleData recorded;
  recorded.MutableBattle().SetMissionID(7);
  recorded.MutableBattle().SetWin_idx(0);
  recorded.MutableBattle().SetRound_count(1);
  server.SetFault(static_cast<int32_t>(ID::CSBattleData),
                  Fault::Stored(static_cast<int32_t>(ID::SCBattleData), recorded.ToByteArray()));
  const auto fight = client.SendRaw(static_cast<int32_t>(ID::CSBattleData), "");
  EXPECT_EQ(fight.id, static_cast<int32_t>(ID::SCBattleData));
  EXPECT_EQ(ServerTestClient::Parse<msg::SCBattleData>(fight).Battle().MissionID(), 7);
  EXPECT_EQ(server.GetPlayer(id)->fight.missionId, 0);

  // "\x08\x02": IsNewUser 2, the user data.
  const std::string whole = client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02").body;
  // The full reply was fetched just before as the measure. The cut one must be half its size,
  // rounded down by the integer division.
  server.SetFault(static_cast<int32_t>(ID::CSAskUserData), Fault::Cut());
  EXPECT_EQ(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02").body.size(), whole.size() / 2);

  server.SetFault(static_cast<int32_t>(ID::CSAskUserData), Fault::Delay(200));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02").id,
            static_cast<int32_t>(ID::SCAskUserData));
  // Only the lower bound is checked, since a busy machine may take longer than the 200 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

  // A silent request is held until the fault is cleared. The server says so while it is the
  // latest game request, not once another has come.
  server.SetFault(static_cast<int32_t>(ID::CSAskUserData), Fault::Silent());
  // Shared by two running threads, hence atomic. The two plain flags below are written by the
  // release thread and read only after its join.
  std::atomic<bool> answered{false};
  bool held = false;
  // Starts as true, the failing value, so that the check passes only if the release thread really
  // looked.
  bool heldAfterAnother = true;
  // The main thread is blocked inside its silent request, so a second thread must watch for the
  // held request and free it. It polls until one is held, or until the main thread reports an
  // answer.
  std::thread release([&] {
    while (!answered && !(held = server.HeldGameRequests() == 1)) std::this_thread::yield();
    // This login becomes the latest game request. The silent one is still waiting, but the
    // server's count of held requests must now read 0.
    ServerTestClient other(server);
    other.Login();
    heldAfterAnother = server.HeldGameRequests() > 0;
    // Clearing the faults releases the held request, which then ends with status 500.
    server.ClearFaults();
  });
  EXPECT_EQ(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02").status, 500);
  // Ends the polling loop in case the request came back without having been seen as held; without
  // it the join below could wait forever.
  answered = true;
  release.join();
  EXPECT_TRUE(held);
  EXPECT_FALSE(heldAfterAnother);
  EXPECT_EQ(server.HeldGameRequests(), 0);
}

// A fault's counts: the requests it lets through first, then the ones it answers.
TEST(GameServerTest, AFaultStartsAfterTheRequestsItLetsThroughAndAnswersAsManyAsAsked) {
  struct Case {
    const char* name;
    Fault fault;
    std::vector<bool> refused;  // of the next requests, in turn
  };
  // Times and After hand back a changed copy. This constant stays without counts, so every case
  // below can start from it.
  const Fault error = Fault::Error(46);
  // With After(1).Times(1) the first request passes, the second is refused and the rest pass.
  // Times(1).After(2) lets two through and refuses the third, so the order of the two calls does
  // not matter.
  const std::vector<Case> cases{
      {"every one", error, {true, true, true, true}},
      {"the next", error.Times(1), {true, false, false, false}},
      {"after one", error.After(1), {false, true, true, true}},
      {"the second", error.After(1).Times(1), {false, true, false, false}},
      {"the third, counts set either way", error.Times(1).After(2), {false, false, true, false}},
      {"two after none", error.After(0).Times(2), {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server of its own for each case, so that the counts start afresh.
    GameServer server(TestOptions());
    ServerTestClient client(server);
    client.Login();
    server.SetFault(static_cast<int32_t>(ID::CSAskUserData), c.fault);
    std::vector<bool> refused;
    // Code 46 marks a request the fault answered; a request let through gets the normal reply,
    // which does not count as refused.
    for (size_t i = 0; i < c.refused.size(); ++i)
      refused.push_back(
          ServerTestClient::ErrorOf(client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), "\x08\x02")) == 46);
    EXPECT_EQ(refused, c.refused);
  }
}

// A body over the limit is refused before it is read, and the log keeps only the latest
// requests: neither grows with what a client sends.
TEST(GameServerTest, AnOverLimitBodyIsRefusedAndTheRequestLogKeepsOnlyTheLatest) {
  ServerOptions options = TestOptions();
  // Small values keep the test short: a body four times the limit is only 4096 bytes, and a log of
  // three overflows after a few requests.
  options.maxBodyBytes = 1024;
  options.requestLogLength = 3;
  GameServer server(options);
  ServerTestClient client(server);
  ASSERT_NE(client.Login().AccountId(), 0);
  const std::string session = client.session;
  const ServerTestClient::Reply refused =
      client.SendRaw(static_cast<int32_t>(ID::CSAskUserData), std::string(4096, 'x'));
  EXPECT_EQ(refused.status, 413);
  client.session = session;  // as the client's transport, a failed request keeps the session
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(client.UserData().HasBaseData());
  const std::vector<GameServer::Request> kept = server.Requests();
  // The login and four reads were served, five in all. Room for three leaves just the latest
  // reads, so the login must be gone.
  ASSERT_EQ(kept.size(), 3u);
  for (const GameServer::Request& r : kept) {
    EXPECT_EQ(r.messageId, static_cast<int32_t>(ID::CSAskUserData));
    EXPECT_LE(r.body.size(), options.maxBodyBytes);
  }
}

// A connection of the test's own to the server, sending what a client that means harm would.
// A read waits at most the time given, which the test takes from the server's own deadline.
class RawConnection {
 public:
  // Does not throw: the outcome is kept in connected_, which a test must check before sending. The
  // chain stops at the first failing step, so no call is made on a descriptor that was not opened,
  // and the read limit is set before connecting so that it covers every read.
  RawConnection(int port, std::chrono::milliseconds readLimit) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket option wants seconds and microseconds apart: 2500 ms becomes 2 s and 500000 us.
    const timeval limit{readLimit.count() / 1000, static_cast<suseconds_t>(readLimit.count() % 1000 * 1000)};
    connected_ = fd_ >= 0 && ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
                 ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  // The descriptor is closed even when connecting failed, since the socket was already opened by
  // then.
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The object owns its descriptor; a copy would close the same number a second time.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // One send call may take only part of the bytes, so the loop drops what was taken and continues
  // until nothing is left. Empty input returns true at once.
  [[nodiscard]] bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL turns writing to a connection the server has closed into an error return.
      // Otherwise SIGPIPE would end the whole test program.
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // What the server sends until it closes the connection; nullopt when the read limit passed
  // first.
  std::optional<std::string> ReadToEnd() {
    std::string got;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // A reset counts as the end too: a server that closes while sent bytes are still unread may
      // reset the connection. What arrived before is kept.
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return got;
      // Reached when the read limit passes or on another socket error. The part already read is
      // dropped, so a caller cannot take it for a whole answer.
      if (n < 0) return std::nullopt;
      got.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

// One chunk of an HTTP/1.1 chunked body: the size in hexadecimal, the data, and a line end after
// each. For 512 bytes the size line reads 200. Empty data would give the chunk that ends the body.
std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// A body sent in chunks is held to the limit as one with its length: within it, it is served;
// past it, the request is refused as soon as the limit is passed, without waiting for the rest
// (here the client never ends it), and the game never sees it.
TEST(GameServerTest, AChunkedBodyPastTheLimitIsRefusedWithoutBeingReadWhole) {
  ServerOptions options = TestOptions();
  options.maxBodyBytes = 1024;
  GameServer server(options);
  // Ten deadlines leave a slow machine time to answer, while a missing answer still ends the test
  // instead of hanging it.
  const auto readLimit = options.connectionDeadline * 10;
  // Connection: close makes the server close after its reply, which is what ReadToEnd waits for.
  // The chunked encoding takes the place of a Content-Length, so the server cannot know the size
  // in advance.
  const auto head = [](int32_t id) {
    return "POST " + std::string(GameServer::GamePath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           GameServer::MessageIdHeader + ": " + std::to_string(id) +
           "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  };

  // A login is the request that needs no session, so it can be written by hand on a bare socket.
  msg::CSLogin login;
  login.SetMid("00:11:22:33:44:55");
  login.SetVersion("1.0.0.0");
  const std::vector<uint8_t> bytes = login.ToByteArray();
  const std::string body(bytes.begin(), bytes.end());
  RawConnection within(server.port(), readLimit);
  ASSERT_TRUE(within.connected());
  // The body is split after its fifth byte, and the zero chunk ends it. The log check below
  // compares with the unsplit body, so the server has to join the pieces without leaving any of
  // the framing in.
  ASSERT_TRUE(within.Send(head(static_cast<int32_t>(ID::CSLogin)) + Chunk(body.substr(0, 5)) + Chunk(body.substr(5)) +
                          "0\r\n\r\n"));
  const std::optional<std::string> served = within.ReadToEnd();
  ASSERT_TRUE(served);
  // rfind with position 0 looks only at the start of the text, so this tests that the reply begins
  // with the status line.
  EXPECT_EQ(served->rfind("HTTP/1.1 200", 0), 0u) << *served;
  EXPECT_NE(served->find(std::string(GameServer::MessageIdHeader) + ": " +
                         std::to_string(static_cast<int32_t>(ID::SCLoginRet))),
            std::string::npos)
      << *served;
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests().back().body, body);

  RawConnection past(server.port(), readLimit);
  ASSERT_TRUE(past.connected());
  const std::string piece(512, 'x');
  // Two pieces of 512 bytes just fill the limit of 1024, and the third takes the body to 1536. No
  // zero chunk follows, so a server waiting for the end would not answer in time.
  ASSERT_TRUE(past.Send(head(static_cast<int32_t>(ID::CSAskUserData)) + Chunk(piece) + Chunk(piece) + Chunk(piece)));
  const std::optional<std::string> refused = past.ReadToEnd();
  ASSERT_TRUE(refused) << "no answer before the test's limit";
  EXPECT_EQ(refused->rfind("HTTP/1.1 413", 0), 0u) << *refused;
  // Still only the login: the refused request did not reach the log.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Connections that send nothing, or a request that never ends, hold their workers only until
// the server's deadline: every worker held so, another client's request is still answered,
// within a few deadlines (the HTTP library alone would have held them until its read time-out
// of 5 s), and the held connections are closed.
TEST(GameServerTest, IdleAndSlowConnectionsHoldNoWorkerPastTheDeadline) {
  ServerOptions options = TestOptions();
  // As many workers as held connections, so no worker is free for the third client until the
  // deadline releases one.
  options.workers = 2;
  options.connectionDeadline = std::chrono::milliseconds(300);
  GameServer server(options);
  const auto readLimit = options.connectionDeadline * 10;
  RawConnection idle(server.port(), readLimit);
  RawConnection slow(server.port(), readLimit);
  ASSERT_TRUE(idle.connected());
  ASSERT_TRUE(slow.connected());
  // The blank line that ends the headers is missing, so the server keeps waiting for more of this
  // request.
  ASSERT_TRUE(slow.Send("POST " + std::string(GameServer::GamePath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));

  httplib::Client other("127.0.0.1", server.port());
  // The cast drops fractions: ten deadlines of 300 ms are 3 s, but a deadline under 100 ms would
  // give a time-out of 0.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(readLimit).count();
  other.set_read_timeout(seconds);
  other.set_write_timeout(seconds);
  const auto answered = other.Get(GameServer::ServerListPath);
  ASSERT_TRUE(answered) << httplib::to_string(answered.error());
  EXPECT_EQ(answered->status, 200);
  for (RawConnection* held : {&idle, &slow}) {
    const std::optional<std::string> rest = held->ReadToEnd();
    // A value here means that the server closed the connection. What it sent before that is left
    // open, as only the closing matters.
    ASSERT_TRUE(rest) << "still open after the test's limit";
  }
}

// A tables folder that does not exist only brings a warning and the server still starts, unlike a
// folder with one table missing, tested below.
TEST(GameServerTest, AServerWithoutTablesSaysSoAtStart) {
  struct Case {
    std::string tablesDir;
    bool warns;
  };
  const std::string missing = ::testing::TempDir() + "no-such-tables";
  for (const Case& c : {Case{TestOptions().tablesDir, false}, Case{missing, true}}) {
    ServerOptions options = TestOptions();
    options.tablesDir = c.tablesDir;
    // The capture has to begin before the construction, which prints the warning. The inner block
    // also destroys the server before the text is read.
    testing::internal::CaptureStderr();
    { GameServer server(options); }
    const std::string said = testing::internal::GetCapturedStderr();
    // Checked both ways: the warning must appear for the missing folder and must be absent for the
    // real one.
    EXPECT_EQ(said.find("warning: no tables read from '" + c.tablesDir + "'") != std::string::npos, c.warns)
        << c.tablesDir << ": " << said;
  }
}

// A tables folder whose Card table is missing or damaged: the server does not start, and says
// which file, row and column.
TEST(GameServerTest, AMissingOrDamagedTableStopsTheStartNamingIt) {
  const std::filesystem::path source = TestOptions().tablesDir;
  // Read as binary, and written back the same way, so that the line ends stay as they are and the
  // fault is the only difference.
  std::ifstream in(source / "Card.txt", std::ios::binary);
  const std::string card((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t firstTab = card.find('\t');
  const size_t lineEnd = card.find('\n');
  ASSERT_EQ(card.substr(0, firstTab), "1001");
  struct Case {
    const char* fault;
    std::optional<std::string> content;  // none: the file is gone
    std::vector<std::string> named;
  };
  const std::string firstLine = card.substr(0, lineEnd);
  // Begins with the newline that ends the first line, so a changed first line followed by this
  // gives a whole table again.
  const std::string rest = card.substr(lineEnd);
  std::string hpNotANumber = firstLine;
  // HpBase is the 15th cell after the id.
  size_t at = firstTab;
  // The first tab stands before cell 1, and fourteen steps on lead to the tab before cell 15. The
  // replacement then runs from there to the next tab, leaving the cell count unchanged.
  for (int cell = 1; cell < 15; ++cell) at = hpNotANumber.find('\t', at + 1);
  hpNotANumber.replace(at + 1, hpNotANumber.find('\t', at + 1) - at - 1, "lots");
  const Case cases[] = {
      {"missing", std::nullopt, {"Card.txt", "cannot be read"}},
      {"a text in a number column", hpNotANumber + rest, {"Card.txt", "row 1001", "column HpBase", "line 1"}},
      {"a cell short",
       firstLine.substr(0, firstLine.rfind('\t')) + rest,
       {"Card.txt", "row 1001", "expected 39 columns", "found 38"}},
      {"a repeated id", firstLine + "\n" + card, {"Card.txt", "1001", "line 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "damaged-tables";
    // The folder is shared by all cases. It must be gone before the copy, which reports an error
    // for a file that already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(source, dir);
    std::filesystem::remove(dir / "Card.txt");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the server reads it. Without content the file stays removed.
    if (c.content) std::ofstream(dir / "Card.txt", std::ios::binary) << *c.content;
    ServerOptions options = TestOptions();
    options.tablesDir = dir.string();
    try {
      GameServer server(options);
      // Reached only if the constructor did not throw. The failure is recorded and the next case
      // still runs.
      ADD_FAILURE() << "the server started";
    } catch (const std::exception& e) {
      for (const std::string& text : c.named)
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
}

// A table that reads whole but breaks a rule the server's requests rely on stops the start as a
// damaged one does, naming the file, the row and the column: one changed cell per case.
TEST(GameServerTest, ATableBreakingARuleOfTheServerStopsTheStartNamingItsCell) {
  const std::filesystem::path source = TestOptions().tablesDir;
  struct Case {
    const char* rule;
    const char* file;
    int32_t row;
    int position;  // of the cell after the id, from 1; 0: the row is left out
    const char* value;
    std::vector<std::string> named;
  };
  // The cell named in the message need not be the one changed: taking a stage out of row 3 of Copy
  // is reported at row 12 of Copydetail, the stage that no longer finds itself in its chapter.
  const Case cases[] = {
      {"a ranked price of 0", "PvpShop", 1, 3, "0", {"PvpShop.txt, row 1, column Score: 0;"}},
      {"a ranked price below 0", "PvpShop", 2, 3, "-100", {"PvpShop.txt, row 2, column Score: -100 is outside"}},
      {"a ranked row of an unknown kind", "PvpShop", 3, 4, "3", {"PvpShop.txt, row 3, column Type"}},
      {"a ranked row that gives nothing", "PvpShop", 5, 5, "0", {"PvpShop.txt, row 5, column Num"}},
      {"a draw price of 0", "GambleCost", 1, 2, "0", {"GambleCost.txt, row 1, column TenCost"}},
      {"no diamond draw prices", "GambleCost", 1, 0, "", {"GambleCost.txt, row 1: missing"}},
      {"a draw of a card without a row",
       "DollarGamble",
       2,
       2,
       "4242",
       {"DollarGamble.txt, row 2, column CardID", "Card.txt"}},
      {"a task's card without a row", "Quest", 6, 10, "4242", {"Quest.txt, row 6, column RewardID", "Card.txt"}},
      {"a task amount below -1", "Quest", 1, 6, "-5", {"Quest.txt, row 1, column RewardGold"}},
      {"a task that gives nothing", "Quest", 1, 6, "-1", {"Quest.txt, row 1", "a task gives something"}},
      {"no attack training item", "Item", 10000, 0, "", {"Item.txt, row 10000: missing"}},
      {"a chapter's stage without a row",
       "Copy",
       3,
       12,
       "4242",
       {"Copy.txt, row 3, column Subcopy[1]", "Copydetail.txt"}},
      {"a stage its chapter does not list", "Copy", 3, 12, "-1", {"Copydetail.txt, row 12, column Copyfather"}},
      {"an activity chapter open for no time", "Copy", 4, 6, "0", {"Copy.txt, row 4, column Times"}},
      {"a stage that gives stamina", "Copydetail", 2, 4, "-3", {"Copydetail.txt, row 2, column CostValue"}},
      {"a dropped item without a row",
       "Copydetail",
       1,
       5,
       "4242",
       {"Copydetail.txt, row 1, column DropItem[0]", "Item.txt"}},
      {"an evolution into no card", "Card", 1001, 4, "4242", {"Card.txt, row 1001, column NextCard"}},
      {"an evolution material without a row", "Evolve", 3, 2, "4242", {"Evolve.txt, row 3, column CardID[1]"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "rule-breaking-tables";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(source, dir);
    const std::string file = std::string(c.file) + ".txt";
    std::ifstream in(dir / file, std::ios::binary);
    std::string out;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
      // The tab is part of the match, so row 1 is not taken for row 10 or 1001.
      if (line.rfind(std::to_string(c.row) + "\t", 0) == 0) {
        found = true;
        // Position 0 leaves the row out: the line is skipped before it is added to the output.
        if (c.position == 0) continue;
        size_t at = 0;
        // Each step moves to just past the next tab. Position 3 passes three tabs and stops at the
        // first character of the third cell after the id.
        for (int cell = 0; cell < c.position; ++cell) at = line.find('\t', at) + 1;
        // For the last cell no further tab is found, and the very large count that results makes
        // replace run to the end of the line.
        line.replace(at, line.find('\t', at) - at, c.value);
      }
      out += line + "\n";
    }
    // Closed first, because the same file is overwritten below.
    in.close();
    // Guards the case itself: if no row matched, the table would be unchanged and the test would
    // prove nothing.
    ASSERT_TRUE(found);
    std::ofstream(dir / file, std::ios::binary) << out;
    ServerOptions options = TestOptions();
    options.tablesDir = dir.string();
    try {
      GameServer server(options);
      ADD_FAILURE() << "the server started";
    } catch (const std::exception& e) {
      // The message must also name the folder, so that whoever starts the server knows which copy
      // of the tables is meant.
      EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
      for (const std::string& text : c.named)
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
}

TEST(GameServerTest, OptionsAreReadOrRefusedWithTheReason) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  };
  // Accepted and refused values stand side by side to mark the edges: a port above 65535, a ready
  // level of 0 against 10, an error fault without its code, a stored reply whose file cannot be
  // opened, a seed without its value and an option that does not exist.
  for (const Case& c : std::vector<Case>{
           {{"--port", "0", "--seed", "7", "--ready-guest", "1", "--fault", "20015:error:46"}, true},
           {{"--fault", "20004:late:100", "--fault", "20004:silent", "--fault", "20015:cut"}, true},
           {{"--port", "70000"}, false},
           {{"--ready-guest", "yes"}, false},
           {{"--ready-guest", "1", "--ready-level", "10"}, true},
           {{"--ready-level", "0"}, false},
           {{"--ready-stages", "1"}, true},
           {{"--ready-stages", "0"}, false},
           {{"--developer", "1"}, true},
           {{"--ready-company", "1"}, true},
           {{"--developer", "2"}, false},
           {{"--ready-top-up", "1"}, true},
           {{"--ready-top-up", "2"}, false},
           {{"--fault", "20015:error"}, false},
           {{"--fault", "20015:stored:20021:/no/such/file"}, false},
           {{"--seed"}, false},
           {{"--max-body", "4096"}, true},
           {{"--max-body", "0"}, false},
           {{"--lossy", "20"}, true},
           {{"--lossy", "-1"}, false},
           {{"--colour", "red"}, false},
           {{"--gift-codes", "A,b-2"}, true},
       }) {
    // Built as main would receive it, with the program name in front. The casts are needed because
    // Parse takes non-const pointers while the literals are const.
    std::vector<char*> argv = {const_cast<char*>("gameserver")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    // New options for each case, so that nothing an earlier case set can carry over.
    ServerOptions options;
    std::string error;
    int port = 0;
    double seconds = 0;
    bool help = false;
    EXPECT_EQ(options.Parse(static_cast<int>(argv.size()), argv.data(), error, port, seconds, help), c.ok) << c.args[0];
    // The error text goes with the result: a refusal must give its reason, and an accepted line
    // must leave the text empty.
    EXPECT_EQ(error.empty(), c.ok) << error;
  }
  ServerOptions options;
  char* argv[] = {const_cast<char*>("gameserver"), const_cast<char*>("--seed"),         const_cast<char*>("9"),
                  const_cast<char*>("--fault"),    const_cast<char*>("20015:error:46"), const_cast<char*>("--help")};
  std::string error;
  int port = 0;
  double seconds = 0;
  bool help = false;
  // Asking for help is not an error: Parse returns true and sets the flag, and the options given
  // before it are still taken. The first argument has to match the length of argv.
  ASSERT_TRUE(options.Parse(6, argv, error, port, seconds, help));
  EXPECT_TRUE(help);
  EXPECT_EQ(options.seed, 9u);
  EXPECT_EQ(options.faults.at(20015).code, 46);
  EXPECT_NE(ServerOptions::Help().find("--fault"), std::string::npos);
  char* codes[] = {const_cast<char*>("gameserver"), const_cast<char*>("--gift-codes"), const_cast<char*>("A,,b-2")};
  // The two commas enclose an empty code, which must be dropped rather than stored as a valid one.
  ASSERT_TRUE(options.Parse(3, codes, error, port, seconds, help));
  EXPECT_EQ(options.giftCodes, (std::set<std::string>{"A", "b-2"}));
}

// Every reply lossy, held for a short while here: each is either the whole reply after the hold
// or half its body at once; the login is spared.
TEST(GameServerTest, ALossyNetworkHoldsOrCutsRepliesButNeverALogin) {
  constexpr int32_t kHoldMs = 50;
  constexpr int kAsks = 8;
  ServerOptions options = TestOptions();
  // A value of 1 makes every reply lossy, apart from the login's, which the count of 0 after the
  // login confirms.
  options.lossyEvery = 1;
  options.lossyHoldMs = kHoldMs;
  GameServer server(options);
  ServerTestClient client(server);
  EXPECT_EQ(client.Login().State(), 1);
  EXPECT_EQ(server.LossyReplies(), 0);
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  int held = 0;
  int cut = 0;
  for (int i = 0; i < kAsks; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    const ServerTestClient::Reply reply = client.Send(ID::CSAskUserData, ask);
    EXPECT_EQ(reply.id, static_cast<int32_t>(ID::SCAskUserData));
    bool whole = true;
    try {
      msg::SCAskUserData data;
      // A cut reply still carries the right message id, so a failing parse is the only sign by
      // which the test tells it from a whole one.
      data.ParseFrom(std::vector<uint8_t>(reply.body.begin(), reply.body.end()));
    } catch (const std::exception&) {
      whole = false;
    }
    if (whole) {
      ++held;
      // Only the whole replies are timed: they must have been held for at least the 50 ms.
      EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(kHoldMs));
    } else {
      ++cut;
    }
  }
  EXPECT_EQ(server.LossyReplies(), kAsks);
  // How the eight replies divide is left open, but each kind must come up at least once.
  EXPECT_GT(held, 0);
  EXPECT_GT(cut, 0);
}

TEST(GameServerTest, AccountsServedAtOnceKeepTheirState) {
#if defined(__SANITIZE_THREAD__)
  // The HTTP library is a prebuilt, uninstrumented shared library: its own worker hand-offs
  // look like races to ThreadSanitizer once requests overlap.
  GTEST_SKIP() << "overlapping requests inside the uninstrumented HTTP library";
#endif
  GameServer server(TestOptions());
  // Each client changes its own team and sends friend requests to the next account, the last one
  // to the first. Every account is therefore written to by two threads, its own and its
  // neighbour's.
  constexpr int kClients = 4;
  constexpr int kRounds = 10;
  std::vector<int64_t> ids;
  for (int i = 0; i < kClients; ++i) {
    Player p = server.NewPlayer();
    p.name = std::string("P").append(std::to_string(i));
    p.team = {p.AddCard(1001), p.AddCard(1003)};
    ids.push_back(server.PutPlayer(p));
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop goes on changing it. Everything else is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      ServerTestClient client(server);
      client.Login(std::to_string(ids[static_cast<size_t>(i)]));
      // Copied once, before the rounds, so me.team keeps the original order while the server's
      // team is being swapped.
      const Player me = *server.GetPlayer(ids[static_cast<size_t>(i)]);
      for (int r = 0; r < kRounds; ++r) {
        msg::CSChangeMember change;
        // Even rounds send the original order and odd ones the reverse. With 10 rounds the last is
        // number 9, which is odd, so the second card ends in front; an odd kRounds would break the
        // check below.
        change.AddCardguidList(me.team[static_cast<size_t>(r % 2)]);
        change.AddCardguidList(me.team[static_cast<size_t>(1 - r % 2)]);
        client.Send(ID::CSChangeMember, change);
        msg::CSADDFriend add;
        add.SetFriend_guid(ids[static_cast<size_t>((i + 1) % kClients)]);
        client.Send(ID::CSADDFriend, add);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kClients; ++i) {
    const Player p = *server.GetPlayer(ids[static_cast<size_t>(i)]);
    EXPECT_EQ(p.team.front(), p.cards[1].id);  // the last change put the second card first
    EXPECT_EQ(p.mails.size(), 1u);             // one friend request, however often it was sent
  }
}

// The player file is taken away after the login: a read or a refused change must not write it
// back, a change must.
TEST(GameServerTest, AReadWritesNoFileAndAChangeWritesItsPlayers) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // folder.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("gameserver-read-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  options.readyGuest = true;
  GameServer server(options);
  ServerTestClient client(server);
  const int64_t account = client.Login().AccountId();
  const std::filesystem::path file = data / "players" / (std::to_string(account) + ".json");
  // remove returns true only if the file was there, so this also shows that the login wrote it.
  ASSERT_TRUE(std::filesystem::remove(file));

  const msg::SCAskUserData before = client.UserData();
  ASSERT_EQ(before.BagData().cardInfoCount(), 25);
  server.AdvanceClock(3600);  // at full stamina time passing changes nothing to save
  EXPECT_EQ(client.UserData().BagData().cardInfoCount(), 25);
  EXPECT_FALSE(std::filesystem::exists(file));

  msg::CSChangeMember unknown;
  // An id that none of the account's cards has.
  unknown.AddCardguidList(987654321);
  client.Send(ID::CSChangeMember, unknown);  // refused in its reply: nothing changes
  EXPECT_FALSE(std::filesystem::exists(file));

  msg::CSChangeMember change;
  change.AddCardguidList(before.BagData().cardInfoList()[2].CardId());
  client.Send(ID::CSChangeMember, change);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The new file alone could hold anything, so the stored team is compared with the one that was
  // sent.
  EXPECT_EQ(server.GetPlayer(account)->team, change.cardguidListList());
  std::filesystem::remove_all(data);
}

// A player file holds the password's hash and the device proofs: the server writes each for its
// owner alone, and takes the others' rights from one an older server left readable.
TEST(GameServerTest, PlayerFilesAreTheirOwnersAlone) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("gameserver-mode-test-" + std::to_string(::getpid()));
  fs::remove_all(data);
  Player older;
  // Takes the first account number, so the guest below gets another one and the test ends up with
  // two files to compare.
  older.accountId = 10001;
  older.name = "Older";
  const fs::path olderFile = PlayerFile::PathOf(data.string(), older.accountId);
  fs::create_directories(olderFile.parent_path());
  {
    std::ofstream out(olderFile);
    out << PlayerFile::ToText(older);
  }
  // Set explicitly rather than left to the umask, so the file starts out readable by others on
  // every machine.
  fs::permissions(olderFile,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  {
    GameServer server(options);
    ServerTestClient client(server);
    const int64_t guest = client.Login().AccountId();
    for (const fs::path& file : {olderFile, fs::path(PlayerFile::PathOf(data.string(), guest))}) {
      SCOPED_TRACE(file.string());
      // Equality, not a test of single bits: any right beyond reading and writing by the owner
      // fails, for the file found on disk as well as for the one newly written.
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  fs::remove_all(data);
}

TEST(GameServerTest, TheAccountViewShowsTheSessionsAccountWithStaminaRegainedAndStoresNothing) {
  ServerOptions options = TestOptions();
  options.readyGuest = true;
  GameServer server(options);
  ServerTestClient client(server);
  const int64_t account = client.Login().AccountId();
  Player spent = *server.GetPlayer(account);
  spent.power = 0;
  // Regaining counts from this time. With stamina at 0 and the clock moved on by two intervals,
  // the view must show 2.
  spent.powerTime = server.Now();
  server.PutPlayer(spent);
  server.AdvanceClock(2 * GameRules::kStaminaSeconds);
  httplib::Client http("127.0.0.1", server.port());
  const std::string path(base::AccountView::kPath);
  // The body is empty: the session header alone tells the server whose account to show.
  const auto seen = http.Post(path, {{GameServer::SessionHeader, client.session}}, "", "text/plain");
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->status, 200) << seen->body;
  const auto view = base::AccountView::Parse(seen->body);
  ASSERT_TRUE(view) << seen->body;
  EXPECT_EQ(*view, (base::AccountView{spent.money, spent.dollar, spent.level, 2,
                                      static_cast<int64_t>(spent.cards.size()), spent.team}));
  // The 2 was worked out for the view only; the stored account still has 0.
  EXPECT_EQ(server.GetPlayer(account)->power, 0);
  // Without a session, or with one the server did not hand out, there is no account to show and
  // the answer is 404.
  for (const char* session : {"", "unknown"})
    EXPECT_EQ(http.Post(path, {{GameServer::SessionHeader, session}}, "", "text/plain")->status, 404) << session;
}

// Three servers run one after another over the same folder. Each lives in its own block, so it is
// destroyed before the next one starts and only the files carry the accounts over.
TEST(GameServerTest, ARestartedServerKnowsItsAccounts) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("gameserver-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  options.readyGuest = true;
  int64_t account = 0;
  std::vector<int64_t> team;
  {
    GameServer server(options);
    ServerTestClient client(server);
    account = client.Login().AccountId();
    const msg::SCAskUserData data0 = client.UserData();
    ASSERT_EQ(data0.BagData().cardInfoCount(), 25);
    msg::CSChangeMember change;
    // Third card first, then the first card: an order of the test's own, so the later comparison
    // shows that the saved team was read back rather than the ready one built again.
    change.AddCardguidList(data0.BagData().cardInfoList()[2].CardId());
    change.AddCardguidList(data0.BagData().cardInfoList()[0].CardId());
    client.Send(ID::CSChangeMember, change);
    team = change.cardguidListList();
  }
  EXPECT_TRUE(std::filesystem::exists(data / "players" / (std::to_string(account) + ".json")));
  {
    GameServer server(options);
    ServerTestClient client(server);
    EXPECT_EQ(client.Login(std::to_string(account)).AccountId(), account);
    const msg::SCAskUserData again = client.UserData();
    EXPECT_EQ(again.BagData().cardInfoCount(), 25);
    EXPECT_EQ(again.BaseData().Finish_step(), 900);
    EXPECT_EQ(server.GetPlayer(account)->team, team);
    EXPECT_GE(again.CopyData().normalCopyCount(), 3);
    // A new guest gets a new id, after the known ones.
    ServerTestClient other(server);
    EXPECT_EQ(other.Login().AccountId(), account + 1);
  }
  // A player file written by hand.
  std::ofstream(data / "players" / "20001.json")
      << R"({"accountId": 20001, "name": "Hand", "level": 7, "finishStep": 900, "developer": true,
             "cards": [{"id": 5, "templateId": 1009, "level": 3}], "team": [5]})";
  {
    GameServer server(options);
    ServerTestClient client(server);
    EXPECT_EQ(client.Login("20001").Guide_finished_step(), 900);
    const msg::SCAskUserData hand = client.UserData();
    EXPECT_EQ(hand.BaseData().Level(), 7);
    ASSERT_EQ(hand.BagData().cardInfoCount(), 1);
    EXPECT_EQ(hand.BagData().cardInfoList()[0].TemplateId(), 1009);
    // Card 5 is the only member of the team in the file, so it must come back in slot 0.
    EXPECT_EQ(hand.BagData().cardInfoList()[0].MemberID(), 0);
    // The file's developer mark lets it send commands.
    msg::CSGMcmds command;
    command.SetCmds("#money 77");
    EXPECT_EQ(ServerTestClient::Parse<msg::SCGMcmds>(client.Send(ID::CSGMcmds, command)).Result(), 0);
    // The file gives no money, so the 77 comes from the command.
    EXPECT_EQ(server.GetPlayer(20001)->money, 77);
  }
  std::filesystem::remove_all(data);
}

}  // namespace

// The ready guest's open stages are the first ones, each cleared once but the last, still open.
TEST(GameServerTest, TheReadyGuestHasTheAskedStagesOpen) {
  for (const int32_t open : {1, 3}) {
    ServerOptions options = TestOptions();
    options.readyGuest = true;
    options.readyGuestStages = open;
    GameServer server(options);
    ServerTestClient client(server);
    const Player guest = *server.GetPlayer(client.Login().AccountId());
    // The ids are taken from the table itself, so the test does not depend on how the stages are
    // numbered.
    const std::vector<int32_t> ids = GameTables::Ids(GameTables(options.tablesDir).Copydetail());
    ASSERT_GE(ids.size(), static_cast<size_t>(open));
    std::map<int32_t, int32_t> want;
    // With three stages the first two are cleared once and the third has 0; with a single stage
    // that one is also the last and has 0.
    for (int32_t i = 0; i < open; ++i) want[ids[static_cast<size_t>(i)]] = i + 1 < open ? 1 : 0;
    EXPECT_EQ(guest.stages, want) << open;
  }
}

// What the walks spend comes back at the next login, and the bag outside the team is the ready
// bag again; the team's levels, friends and stages stay.
TEST(GameServerTest, TheReadyGuestIsToppedUpAtEachLoginAndKeepsItsProgress) {
  // The account is drained and altered in every way a run could, stored, and logged in again. A
  // copy taken at the start is the measure for what must return and what must stay.
  ServerOptions options = TestOptions();
  options.readyGuest = true;
  options.readyTopUp = true;
  GameServer server(options);
  const std::string account = std::to_string(ServerTestClient(server).Login().AccountId());
  Player spent = *server.GetPlayer(std::stoll(account));
  const Player first = spent;
  spent.money = spent.dollar = spent.power = spent.luckyPoint = spent.friendPoint = 0;
  spent.pvpScore = 0;
  spent.items.clear();
  spent.bagCapacity = GameRules::kMaxBag;  // the shop's bag purchase bought to the top
  // A growth run: the ready 1001 at its MaxLevel evolved (same id, the next template at level 1)
  // with its materials, and 1391 trained.
  const auto spare = [&](int32_t templateId, int32_t level) -> Player::Card* {
    const auto found = std::find_if(spent.cards.begin(), spent.cards.end(), [&](const Player::Card& c) {
      return !spent.InTeam(c.id) && c.templateId == templateId && c.level == level;
    });
    return found == spent.cards.end() ? nullptr : &*found;
  };
  Player::Card* evolved = spare(1001, 20);
  Player::Card* trained = spare(1391, 15);
  ASSERT_TRUE(evolved && trained);
  evolved->templateId = 1002;
  evolved->level = 1;
  // The id is kept because the cards added below may move the vector's contents and leave these
  // pointers dangling.
  const int64_t evolvedId = evolved->id;
  trained->attackTimes = 1;
  trained->hpTimes = 2;
  // A level-up run fed the ready 1021 at level 12, and fights and draws brought cards the ready
  // bag does not list.
  Player::Card* fed = spare(1021, 12);
  ASSERT_TRUE(fed);
  fed->level = 14;
  fed->exp = 30;
  fed->skillLevel = 2;
  const int64_t fedId = fed->id;
  spent.AddCard(1002);
  spent.AddCard(1321);
  // Removes the experience cards too, so the login has cards to put back as well as surplus ones
  // to take away.
  std::erase_if(spent.cards, [&](const Player::Card& c) {
    return !spent.InTeam(c.id) && (c.templateId == 1388 || c.templateId == 1389 || c.templateId == 1390);
  });
  // Progress of a team member, which must survive the top-up, unlike the levels of cards outside
  // the team.
  spent.FindCard(spent.team[0])->level = 9;
  spent.friends.push_back({10002});
  server.PutPlayer(spent);

  ServerTestClient(server).Login(account);
  const Player topped = *server.GetPlayer(std::stoll(account));
  EXPECT_EQ(topped.money, first.money);
  EXPECT_EQ(topped.dollar, first.dollar);
  EXPECT_EQ(topped.power, first.power);
  // Guards the next line: had the ready score been 0, it would equal the emptied one and the
  // comparison would prove nothing.
  EXPECT_GT(first.pvpScore, 0);
  EXPECT_EQ(topped.pvpScore, first.pvpScore);
  EXPECT_EQ(topped.bagCapacity, first.bagCapacity);
  EXPECT_GE(topped.luckyPoint, 100);
  EXPECT_GT(topped.friendPoint, 0);
  for (const int32_t item : {GameRules::kAttackItem, GameRules::kHpItem}) EXPECT_GT(topped.items.at(item), 0) << item;
  // Compares bags regardless of order and ids, since cards put back may have new ones. Team
  // members count by template only, with -1 in place of the level, because their levels are
  // allowed to differ.
  const auto templates = [](const Player& p) {
    std::multiset<std::tuple<int32_t, int32_t, int32_t, int32_t>> bag;
    for (const auto& c : p.cards)
      bag.insert(p.InTeam(c.id) ? std::tuple(c.templateId, -1, 0, 0)
                                : std::tuple(c.templateId, c.level, c.attackTimes, c.hpTimes));
    return bag;
  };
  EXPECT_EQ(templates(topped), templates(first));
  ASSERT_TRUE(topped.FindCard(evolvedId));
  // The same id is a 1001 at level 20 again: the card was set back in place, not replaced by a new
  // one.
  EXPECT_EQ(topped.FindCard(evolvedId)->templateId, 1001);
  EXPECT_EQ(topped.FindCard(evolvedId)->level, 20);
  ASSERT_TRUE(topped.FindCard(fedId));
  EXPECT_EQ(topped.FindCard(fedId)->level, 12);
  EXPECT_EQ(topped.FindCard(fedId)->exp, 0);
  EXPECT_EQ(topped.FindCard(fedId)->skillLevel, 1);
  EXPECT_EQ(topped.FindCard(topped.team[0])->level, 9);
  ASSERT_EQ(topped.friends.size(), 1u);
  EXPECT_EQ(topped.stages, first.stages);

  // Topped up already: a second login adds nothing.
  ServerTestClient(server).Login(account);
  EXPECT_EQ(server.GetPlayer(std::stoll(account))->cards.size(), topped.cards.size());
}

// Each run draws a card and sells one of the ready bag; without the bag set back at login the
// draws would fill it (25 cards of 180) after some 155 runs and be refused.
TEST(GameServerTest, TheReadyGuestsBagKeepsItsReadySizeRunAfterRun) {
  ServerOptions options = TestOptions();
  options.readyGuest = true;
  options.readyTopUp = true;
  GameServer server(options);
  const int64_t account = ServerTestClient(server).Login().AccountId();
  // Leaves the ids out, because a card sold in one run comes back under a new id, and adds whether
  // the card is in the team.
  const auto bag = [](const Player& p) {
    std::multiset<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>> cards;
    for (const auto& c : p.cards) cards.insert({c.templateId, c.level, c.attackTimes, c.hpTimes, p.InTeam(c.id)});
    return cards;
  };
  const Player ready = *server.GetPlayer(account);
  ASSERT_LT(ready.cards.size(), static_cast<size_t>(ready.bagCapacity));
  constexpr int kRuns = 200;
  // Makes sure the runs are enough: 25 cards and 200 draws come to 225, past the capacity of 180,
  // so an account that was not reset would be refused along the way.
  ASSERT_GT(ready.cards.size() + kRuns, static_cast<size_t>(ready.bagCapacity));
  for (int run = 1; run <= kRuns; ++run) {
    ServerTestClient client(server);
    client.Login(std::to_string(account));
    // Checked right after the login and before the draw, so a difference names the first run in
    // which the reset failed.
    ASSERT_EQ(bag(*server.GetPlayer(account)), bag(ready)) << "run " << run;
    msg::CSGamble draw;
    draw.SetType(1);
    draw.SetTimes(1);
    ASSERT_EQ(client.Send(ID::CSGamble, draw).id, static_cast<int32_t>(ID::SCGambleRet)) << "run " << run;
    const Player drawn = *server.GetPlayer(account);
    // The first card outside the team is sold, usually one of the ready bag, so the next login has
    // to restore a card as well as take the drawn one away.
    const auto sold = std::find_if(drawn.cards.begin(), drawn.cards.end(),
                                   [&](const Player::Card& c) { return !drawn.InTeam(c.id); });
    msg::CSSellCard sell;
    sell.AddCard_guid(sold->id);
    ASSERT_EQ(client.Send(ID::CSSellCard, sell).id, static_cast<int32_t>(ID::SCSellCard)) << "run " << run;
  }
  // Sets back what the last run drew and sold, since nothing is reset until a login.
  ServerTestClient(server).Login(std::to_string(account));
  EXPECT_EQ(bag(*server.GetPlayer(account)), bag(ready));
}

// Card ids stay within the account's span however many cards come and go: once every serial
// was handed out, the lowest one no card holds is taken again.
TEST(GameServerTest, ACardSerialIsTakenAgainOnceEveryOneWasHandedOut) {
  Player player;
  player.accountId = 7;
  const int64_t first = player.AddCard(1001);
  const int64_t second = player.AddCard(1002);
  player.AddCard(1003);
  // An id is the account number times the span, plus a serial that starts at 1, so the second card
  // of account 7 has serial 2.
  EXPECT_EQ(second, 7 * Player::kCardIdSpan + 2);
  // Jumps to the state after the last serial was handed out, without adding all those cards.
  player.nextCardId = Player::kCardIdSpan;
  std::erase_if(player.cards, [&](const Player::Card& c) { return c.id == second; });
  // Serials 1 and 3 are still held, so 2 is the lowest free one; the next card then gets 4.
  EXPECT_EQ(player.AddCard(1004), second);
  EXPECT_EQ(player.AddCard(1005), 7 * Player::kCardIdSpan + 4);
  // The counter stays at the span and is the mark that free serials must be searched for from now
  // on.
  EXPECT_EQ(player.nextCardId, Player::kCardIdSpan);
  EXPECT_EQ(player.cards.front().id, first);
  // Every serial held: none is left to take.
  player.cards.clear();
  // Serials run from 1 to one below the span. Filling them all leaves no free id, and AddCard must
  // throw rather than give two cards the same one.
  for (int64_t serial = 1; serial < Player::kCardIdSpan; ++serial)
    player.cards.push_back({7 * Player::kCardIdSpan + serial, 1001});
  EXPECT_THROW(player.AddCard(1001), std::length_error);
}

// The run command's guest holds a case for every card screen.
TEST(GameServerTest, TheReadyGuestsBagHoldsTheCardScreensCases) {
  ServerOptions options = TestOptions();
  options.readyGuest = true;
  GameServer server(options);
  ServerTestClient client(server);
  const int64_t account = client.Login().AccountId();
  const msg::SCAskUserData data = client.UserData();
  const Player guest = *server.GetPlayer(account);
  // The test reads the tables itself, so that costs, stars and maximum levels are worked out from
  // the data and not copied into the test.
  const GameTables tables(options.tablesDir);
  const GameRules rules(tables, 1);
  // Every template asked for must have a row, as the result of Find is used without a check.
  const auto row = [&](int32_t templateId) { return *tables.Card().Find(templateId); };

  EXPECT_GT(data.BagData().cardInfoCount(), 20);
  EXPECT_EQ(static_cast<size_t>(data.BagData().cardInfoCount()), guest.cards.size());
  ASSERT_EQ(guest.team.size(), 5u);
  const int32_t limit = rules.Leadership(guest.level);
  EXPECT_LE(rules.TeamCost(guest, guest.team), limit);
  std::map<int32_t, std::vector<const Player::Card*>> byTemplate;
  std::set<int32_t> stars;
  const Player::Card* fits = nullptr;
  const Player::Card* exceeds = nullptr;
  bool trained = false;
  bool atMaxLevel = false;
  bool wideId = false;
  for (const Player::Card& card : guest.cards) {
    // Team members are left out, since the cases below concern cards that can be swapped in, fed
    // or used as materials.
    if (guest.InTeam(card.id)) continue;
    byTemplate[card.templateId].push_back(&card);
    stars.insert(row(card.templateId).get_Star());
    // In place of the member in slot 4.
    std::vector<int64_t> swapped = guest.team;
    swapped[4] = card.id;
    const int32_t cost = rules.TeamCost(guest, swapped);
    // Exactly at the limit, the highest cost still allowed; the next line wants a card that goes
    // over it.
    if (cost == limit) fits = &card;
    if (cost > limit) exceeds = &card;
    trained = trained || card.attackTimes > 0 || card.hpTimes > 0;
    atMaxLevel = atMaxLevel || card.level == row(card.templateId).get_MaxLevel();
    // An id above 2147483648 does not fit in a signed 32-bit integer, so code that shortens card
    // ids shows up with this guest.
    wideId = wideId || card.id > (int64_t{1} << 31);
  }
  EXPECT_TRUE(fits);
  EXPECT_TRUE(exceeds);
  EXPECT_TRUE(trained);
  EXPECT_TRUE(atMaxLevel);
  EXPECT_TRUE(wideId);
  for (const int32_t star : {1, 2, 3, 4, 5, 6}) EXPECT_TRUE(stars.count(star)) << star;
  for (const int32_t experienceCard : {1388, 1389, 1390}) EXPECT_FALSE(byTemplate[experienceCard].empty());
  // A card at its MaxLevel whose NextCard is a Card row, with the Evolve row's materials outside
  // the team (a template named twice takes two cards) and the money for it.
  bool evolvable = false;
  for (const Player::Card& card : guest.cards) {
    if (guest.InTeam(card.id) || card.level != row(card.templateId).get_MaxLevel() ||
        !tables.Card().Contains(row(card.templateId).get_NextCard()))
      continue;
    // Counts how often each template is named: a material listed twice needs two cards, and one
    // card in the bag must not pass for both.
    std::map<int32_t, size_t> needed;
    for (const int32_t material : rules.EvolveMaterials(card)) ++needed[material];
    // The test for an empty list is needed because all_of is true when there is nothing to check.
    // The money needed is 10000 for each star, so a card of three stars asks for 30000.
    evolvable = evolvable || (!needed.empty() && std::all_of(needed.begin(), needed.end(), [&](const auto& n) {
                  return byTemplate[n.first].size() >= n.second;
                }) && guest.money >= row(card.templateId).get_Star() * 10000);
  }
  EXPECT_TRUE(evolvable);
  ASSERT_EQ(byTemplate[1021].size(), 2u);
  // The cards keep the order they have in the bag, so the one at level 40 must come before the one
  // at level 12.
  EXPECT_EQ(byTemplate[1021][0]->level, 40);
  EXPECT_EQ(byTemplate[1021][1]->level, 12);
  ASSERT_EQ(byTemplate[1008].size(), 1u);
  ASSERT_EQ(byTemplate[1012].size(), 1u);
  EXPECT_EQ(byTemplate[1008][0]->level, byTemplate[1012][0]->level);
  // The guest must be able to pay for feeding the level 40 card with two experience cards, or the
  // strengthening screen could not be carried through.
  EXPECT_GE(guest.money, rules.CombineCost(*byTemplate[1021][0], {byTemplate[1388][0], byTemplate[1389][0]}));
}
