#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <string>

#include "GameServer.h"
#include "protocol/messages/CSAskUserData.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/messages/SCAskUserData.h"
#include "protocol/messages/SCLoginRet.h"

namespace {

namespace msg = kelgame::message;

ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

httplib::Result Post(httplib::Client& client, int32_t id, const PacketDistributed& packet,
                     const std::string& session = "") {
  const std::vector<uint8_t> bytes = packet.ToByteArray();
  httplib::Headers headers = {{GameServer::MessageIdHeader, std::to_string(id)},
                              {GameServer::SessionHeader, session}};
  return client.Post(GameServer::GamePath, headers, std::string(bytes.begin(), bytes.end()),
                     "application/octet-stream");
}

template <class T>
T Parse(const std::string& body) {
  T message;
  message.ParseFrom(std::vector<uint8_t>(body.begin(), body.end()));
  return message;
}

TEST(GameServerTest, ListNamesTheGameAddressAndFailsAsOftenAsAsked) {
  ServerOptions options = Options();
  options.failListTimes = 1;
  options.serverState = 4;
  GameServer server(options);
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Get(GameServer::ServerListPath)->status, 503);
  const auto ok = client.Get(GameServer::ServerListPath);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, "1\tLocal\t" + server.BaseUrl() + "/game\t4\n");
  EXPECT_EQ(server.ListRequests(), 2);
}

TEST(GameServerTest, GuestLoginThenUserDataFromTheSampleTables) {
  GameServer server(Options());
  httplib::Client client("127.0.0.1", server.port());
  msg::CSLogin login;
  login.SetMid("00:11:22:33:44:55");
  login.SetVersion("1.0.0.0");
  login.SetType(1);
  const auto first = Post(client, 20002, login);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  EXPECT_EQ(first->get_header_value(GameServer::MessageIdHeader), "20003");
  const std::string session = first->get_header_value(GameServer::SessionHeader);
  EXPECT_FALSE(session.empty());
  const auto ret = Parse<msg::SCLoginRet>(first->body);
  EXPECT_EQ(ret.State(), 1);
  EXPECT_EQ(ret.AccountId(), 10001);
  EXPECT_EQ(ret.Guide_finished_step(), 900);
  EXPECT_EQ(ret.Type(), 1);

  login.SetAccountId("10001");
  EXPECT_EQ(Parse<msg::SCLoginRet>(Post(client, 20002, login)->body).AccountId(), 10001);

  msg::CSAskUserData ask;
  ask.SetIsNewUser(0);
  const auto data = Post(client, 20004, ask, session);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->get_header_value(GameServer::MessageIdHeader), "20008");
  const auto user = Parse<msg::SCAskUserData>(data->body);
  ASSERT_TRUE(user.HasBagData());
  ASSERT_EQ(user.BagData().cardInfoCount(), 5);
  EXPECT_EQ(user.BagData().cardInfoList()[0].TemplateId(), 1001);
  EXPECT_EQ(user.BagData().cardInfoList()[4].MemberID(), 4);
  EXPECT_EQ(user.BaseData().LastBattleData().MissionID(), 0);  // no unfinished fight
  ASSERT_EQ(user.CopyData().normalCopyCount(), 1);

  const auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].session, session);
}

TEST(GameServerTest, UnknownOrMalformedRequestsAreRefused) {
  GameServer server(Options());
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "x"}}, "", "a/b")->status, 400);
  EXPECT_EQ(client.Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "20002"}}, "\xff\xff", "a/b")->status, 400);
  EXPECT_EQ(client.Post(GameServer::GamePath, {{GameServer::MessageIdHeader, "20010"}}, "", "a/b")->status, 404);
}

}  // namespace
