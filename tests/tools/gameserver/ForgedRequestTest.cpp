// Requests a modified client can send and the real one never does: each is refused with the code
// whose pop-up tells the player why, and no account changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlayerFile.h"
#include "Refusal.h"
#include "ServerTestClient.h"
#include "base/Limits.h"

namespace {

using ID = msg::MessageID;

template <class T>
std::pair<ID, std::string> Body(ID id, const T& request) {
  const std::vector<uint8_t> bytes = request.ToByteArray();
  return {id, std::string(bytes.begin(), bytes.end())};
}

// U+202E and U+2067 in UTF-8, spelt by their bytes: a literal holding one would turn the text
// around it.
const std::string kRightToLeftOverride{'\xE2', '\x80', '\xAE'};
const std::string kRightToLeftIsolate{'\xE2', '\x81', '\xA7'};

// An account in its saved form, but for the time of its last request (a refused one sets it).
std::string Saved(GameServer& server, int64_t id) {
  Player p = *server.GetPlayer(id);
  p.lastSeen = 0;
  return PlayerFile::ToText(p);
}

TEST(ForgedRequestTest, EachIsRefusedWithItsCodeAndChangesNoAccount) {
  GameServer server(TestOptions());
  // Ada and Bo are friends; Bo already has as many mails in Ada's mailbox as one sender may.
  Player ada = server.NewPlayer();
  ada.name = "Ada";
  ada.team = {ada.AddCard(1001)};
  const int64_t idA = server.PutPlayer(ada);
  Player bo = server.NewPlayer();
  bo.name = "Bo";
  bo.team = {bo.AddCard(1009)};
  bo.friends.push_back({idA});
  const int64_t idB = server.PutPlayer(bo);
  ada = *server.GetPlayer(idA);
  ada.friends.push_back({idB});
  for (int32_t i = 0; i < base::Limits::kMailsPerSender; ++i) {
    Player::Mail mail;
    mail.id = 900 + i;
    mail.type = GameRules::kMailPlayer;
    mail.fromId = idB;
    mail.content = "a";
    ada.mails.push_back(mail);
  }
  server.PutPlayer(ada);
  ServerTestClient b(server);
  b.Login(std::to_string(idB));
  // A new guest that has not chosen its name and first card.
  ServerTestClient nameless(server);
  const int64_t idN = nameless.Login().AccountId();

  const auto newPlayer = [](const std::string& name) {
    msg::CSAskUserData ask;
    ask.SetIsNewUser(1);
    ask.SetUserName(name);
    ask.SetCardTempletId(1001);
    return Body(ID::CSAskUserData, ask);
  };
  const auto rename = [&](const std::string& name) {
    msg::CSChangeName change;
    change.SetPlayer_guid(static_cast<int32_t>(idB));
    change.SetName(name);
    return Body(ID::CSChangeName, change);
  };
  const auto mail = [](int64_t to) {
    msg::CSMailSend send;
    send.SetFriend_id(to);
    send.SetContent("hi");
    return Body(ID::CSMailSend, send);
  };
  const auto add = [](int64_t to) {
    msg::CSADDFriend request;
    request.SetFriend_guid(to);
    return Body(ID::CSADDFriend, request);
  };
  msg::CSGetRandomAssistanceList assist;
  assist.SetUser_guid(idN);
  msg::CSFriendsList friends;
  friends.SetUser_guid(idN);
  msg::CSMailList mails;
  mails.SetPlayer_guid(idN);

  const struct {
    const char* why;
    ServerTestClient& from;
    std::pair<ID, std::string> request;
    int32_t code;
  } cases[] = {
      {"a new player's name of spaces", nameless, newPlayer("   "), Refusal::kBadName},
      {"a new player's name of ideographic spaces", nameless, newPlayer("\u3000\u3000"), Refusal::kBadName},
      {"a new player's name turning the text right to left", nameless, newPlayer("Eve" + kRightToLeftOverride + "lin"),
       Refusal::kBadName},
      {"a new player's name holding a line break", nameless, newPlayer("Eve\nlin"), Refusal::kBadName},
      {"a new player's name of bytes that are not UTF-8", nameless, newPlayer("Eve\xC3"), Refusal::kBadName},
      {"a rename to a direction isolate", b, rename("Bo" + kRightToLeftIsolate), Refusal::kBadName},
      {"a rename to a zero-width space", b, rename("\u200B"), Refusal::kBadName},
      {"a mail past the sender's share of the mailbox", b, mail(idA), Refusal::kSenderMailsFull},
      {"a friend request before the name", nameless, add(idA), Refusal::kNameNeeded},
      {"a mail before the name", nameless, mail(idA), Refusal::kNameNeeded},
      {"the assist list before the name", nameless, Body(ID::CSGetRandomAssistanceList, assist), Refusal::kNameNeeded},
      {"the friend list before the name", nameless, Body(ID::CSFriendsList, friends), Refusal::kNameNeeded},
      {"the mailbox before the name", nameless, Body(ID::CSMailList, mails), Refusal::kNameNeeded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> before;
    for (const int64_t id : {idA, idB, idN}) before.push_back(Saved(server, id));
    EXPECT_EQ(ServerTestClient::ErrorOf(c.from.SendRaw(static_cast<int32_t>(c.request.first), c.request.second)),
              c.code);
    std::vector<std::string> after;
    for (const int64_t id : {idA, idB, idN}) after.push_back(Saved(server, id));
    EXPECT_EQ(after, before);
  }
}

}  // namespace
