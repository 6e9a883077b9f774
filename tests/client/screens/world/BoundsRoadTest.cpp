// What one player may store never makes a reply another's client refuses: the bounds the client
// and the local game server both keep (base::Limits), over the real wire.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FriendsWorld.h"
#include "PlayerFile.h"
#include "Refusal.h"
#include "ServerTestClient.h"
#include "base/Limits.h"
#include "base/Utf16.h"
#include "core/roots/MainUILogic.h"
#include "ngui/UIInput.h"
#include "player/AssistFriend.h"
#include "player/MailInfo.h"
#include "player/UserFriend.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/MailController.h"
#include "screens/world/SendMailController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using L = base::Limits;
using ID = msg::MessageID;

// A text of so many characters of three bytes each, the most bytes that length can take.
std::string Wide(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i) text += "\xE5\xA4\xA9";  // U+5929
  return text;
}

// An account in its saved form, without the time of its last request (a refused one sets it).
std::string Held(LocalGameServer& server, int64_t id) {
  Player p = *server.GetPlayer(id);
  p.lastSeen = 0;
  return PlayerFile::ToText(p);
}

// Sends through the client and waits for the callback.
bool Call(FriendsWorld& world, const std::function<void(std::function<void(bool)>)>& send) {
  bool called = false;
  send([&](bool) { called = true; });
  return world.StepUntil([&] { return called; });
}

size_t Count(const std::vector<std::shared_ptr<MailInfo>>& mails, int32_t type) {
  return static_cast<size_t>(std::count_if(mails.begin(), mails.end(), [&](const auto& m) { return m->type == type; }));
}

// The search and gift-code fields keep at most what the server takes (a paste past the bound is
// cut between whole characters); the mail composer's counter only reports and goes below 0, as
// its screen says. Each input one over its bound is refused by the server with the pop-up naming
// the bound, and no account changes.
TEST(BoundsRoadTest, AFieldKeepsWhatTheServerTakesAndAnInputOverItIsRefusedNamingTheBound) {
  FriendsWorld world;
  const int64_t ann = world.AddFriend("Ann", 1009, 1);
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto root = world.MainRoot();
  auto target = std::make_shared<UserFriend>();
  target->name = "Ann";
  target->guid = ann;
  root->mailTarget = target;
  root->mailFromFriend = SendMailController::kMailFromDetail;
  root->OnSendMailWindow();
  const auto composer = world.WaitFor<SendMailController>(Index::SendMail);
  ASSERT_TRUE(composer);
  const std::string longMail = Wide(L::kMailChars + 1);
  composer->contentInput->SetText(longMail);
  world.Step();
  EXPECT_EQ(composer->contentInput->text(), longMail);
  EXPECT_EQ(composer->restLabel->text(), "-1");
  root->OnFriendAddWindow();
  const auto search = world.WaitFor<FriendAddController>(Index::FriendAdd);
  ASSERT_TRUE(search);
  root->ReturnToMainUI();
  world.Step();
  const auto gift = GiftWindow::OpenWindow(WorldScreensWorld::Team()->gameObject());
  ASSERT_TRUE(gift);
  const std::string longCode(L::kGiftCodeChars + 1, 'W');
  const std::string longName = Wide(L::kNameChars + 1);
  struct Field {
    const char* what;
    eng::Ref<UIInput> input;
    std::string typed;
  };
  for (const Field& f : {Field{"the search", search->input, std::string(L::kSearchChars + 1, '7')},
                         Field{"the gift code", gift->codeInput, longCode}}) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(f.input);
    f.input->SetText(f.typed);
    EXPECT_EQ(f.input->text(), f.typed.substr(0, base::Utf16::PrefixWithin(f.typed, f.input->characterLimit)));
    EXPECT_EQ(base::Utf16::Units(f.input->text()), static_cast<size_t>(f.input->characterLimit));
  }
  struct Row {
    const char* what;
    std::function<void()> send;
    int32_t error;
    const char* popup;
  };
  const Row rows[] = {
      {"a mail", [&] { card_net::NetworkSender::Instance().sendMail([](bool) {}, ann, longMail); },
       Refusal::kMailTooLong, "A mail has at most 50 characters."},
      {"a gift code", [&] { card_net::NetworkSender::Instance().VarifyActiveCode([](bool) {}, longCode); },
       Refusal::kGiftCodeTooLong, "A gift code has at most 32 characters."},
      // The rename window's own check stops a name long before this.
      {"a rename", [&] { card_net::NetworkSender::Instance().sendChangeName([](bool) {}, longName); },
       Refusal::kNameTooLong, "A name has at most 16 characters."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<std::string> before = {Held(world.server, world.self), Held(world.server, ann)};
    world.ExpectLog(eng::LogType::Error, "server error " + std::to_string(row.error));
    row.send();
    ASSERT_TRUE(world.Settle());
    world.Step();
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), row.popup);
    EXPECT_EQ((std::vector<std::string>{Held(world.server, world.self), Held(world.server, ann)}), before);
    BoxManager::removeMessage();
  }
}

// The account whose every list is full of the longest values, made through the server's own
// requests by as many players as the bounds let in: each list reply is far under the client's
// reply limit, and the client takes it whole.
TEST(BoundsRoadTest, TheFullestAccountTheBoundsAllowOpensEveryList) {
  FriendsWorld world;
  Player me = *world.server.GetPlayer(world.self);
  me.friendMax = L::kFriendsPerReply;  // the most the shop sells
  world.server.PutPlayer(me);
  const std::string name = Wide(L::kNameChars), text = Wide(L::kMailChars);
  ServerTestClient self(world.server);
  self.Login(std::to_string(world.self));
  msg::CSChangeName rename;
  rename.SetPlayer_guid(static_cast<int32_t>(world.self));
  rename.SetName(name);
  ASSERT_EQ(self.Send(ID::CSChangeName, rename).id, static_cast<int32_t>(ID::SCChangeName));

  // New players named at the bound, each asking to be a friend.
  const auto applicants = [&](int32_t count) {
    std::vector<std::unique_ptr<ServerTestClient>> made;
    for (int32_t i = 0; i < count; ++i) {
      auto client = std::make_unique<ServerTestClient>(world.server);
      client->Login();
      msg::CSAskUserData named;
      named.SetIsNewUser(1);
      named.SetUserName(name);
      named.SetCardTempletId(1009);
      EXPECT_EQ(client->Send(ID::CSAskUserData, named).id, static_cast<int32_t>(ID::SCAskUserData));
      msg::CSADDFriend add;
      add.SetFriend_guid(world.self);
      EXPECT_EQ(client->Send(ID::CSADDFriend, add).id, static_cast<int32_t>(ID::SCADDFriend));
      made.push_back(std::move(client));
    }
    return made;
  };
  const auto mailList = [&] {
    msg::CSMailList ask;
    ask.SetPlayer_guid(world.self);
    return self.Send(ID::CSMailList, ask);
  };
  // The friends come in as many rounds as the mailbox holds applications; the first round
  // writes a mail each, as many as the mailbox holds.
  for (int32_t round = 0; round * L::kApplicationsPerReply < L::kFriendsPerReply; ++round) {
    const auto friends = applicants(L::kApplicationsPerReply);
    const auto box = ServerTestClient::Parse<msg::SCMailList>(mailList());
    for (const auto& mail : box.pbMailList()) {
      if (mail.Type() != GameRules::kMailFriendRequest) continue;
      msg::CSMailFriend agree;
      agree.SetMail_id(mail.Mail_id());
      agree.SetState(1);
      const auto agreed = self.Send(ID::CSMailFriend, agree);
      ASSERT_EQ(agreed.id, static_cast<int32_t>(ID::SCMailFriend)) << ServerTestClient::ErrorOf(agreed);
    }
    if (round > 0) continue;
    for (int32_t i = 0; i < L::kMailsPerReply; ++i) {
      msg::CSMailSend send;
      send.SetFriend_id(world.self);
      send.SetContent(text);
      ASSERT_EQ(friends[static_cast<size_t>(i)]->Send(ID::CSMailSend, send).id, static_cast<int32_t>(ID::SCMailSend));
    }
  }
  applicants(L::kApplicationsPerReply);
  const Player full = *world.server.GetPlayer(world.self);
  ASSERT_EQ(full.friends.size(), static_cast<size_t>(L::kFriendsPerReply));
  ASSERT_EQ(full.mails.size(), static_cast<size_t>(L::kMailsPerReply + L::kApplicationsPerReply));

  // Each list reply, as the server sends it, is under a twentieth of the client's limit.
  msg::CSFriendsList friends;
  friends.SetUser_guid(world.self);
  msg::CSGetRandomAssistanceList assist;
  assist.SetUser_guid(world.self);
  msg::CSSearchFriend search;
  search.SetFriend_guid(full.friends.front().id);
  for (const auto& [what, reply] : std::vector<std::pair<const char*, ServerTestClient::Reply>>{
           {"friends", self.Send(ID::CSFriendsList, friends)},
           {"mails", mailList()},
           {"assist", self.Send(ID::CSGetRandomAssistanceList, assist)},
           {"search", self.Send(ID::CSSearchFriend, search)}}) {
    EXPECT_NE(reply.id, static_cast<int32_t>(ID::SCErrorMsg)) << what;
    EXPECT_LE(reply.body.size(), L::kReplyBytes / 20) << what;
  }

  // The client asks for each and takes it whole.
  ASSERT_NO_FATAL_FAILURE(world.LogIn());
  const auto* model = Obj_MyselfPlayer::GetMe();
  EXPECT_EQ(model->accountName, name);
  world.MainRoot()->OnFriendWindow();
  ASSERT_TRUE(world.WaitFor<FriendController>(Index::Friend));
  ASSERT_EQ(model->friendList.size(), static_cast<size_t>(L::kFriendsPerReply));
  EXPECT_EQ(model->friendList.back()->name, name);
  world.MainRoot()->OnMailWindow();
  const auto box = world.WaitFor<MailController>(Index::Mail);
  ASSERT_TRUE(box);
  EXPECT_EQ(Count(model->mailList, MailInfo::kFriendRequestType), static_cast<size_t>(L::kApplicationsPerReply));
  ASSERT_EQ(model->mailList.size(), static_cast<size_t>(L::kMailsPerReply + L::kApplicationsPerReply));
  EXPECT_EQ(model->mailList.back()->content, text);
  EXPECT_EQ(model->mailList.back()->from, name);
  EXPECT_EQ(box->items.size(), static_cast<size_t>(L::kMailsPerReply));
  box->ShowFriendApply();
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(box->items.size(), static_cast<size_t>(L::kApplicationsPerReply));
  ASSERT_TRUE(Call(world, [](auto done) { card_net::NetworkSender::Instance().askRandomAssistanceList(done); }));
  ASSERT_EQ(model->assistFriendList.size(), static_cast<size_t>(L::kAssistCandidatesPerReply));
  EXPECT_EQ(model->assistFriendList[0]->name, name);
}

// A data folder written before the bounds: names and mails far past them, more friends, mails
// and applications than a reply carries, a stranger with a million-character name whom another
// player is offered as an assist. The server loads it, and every reply the client asks for comes
// cut to the bounds: the newest mails and applications, each text's start.
TEST(BoundsRoadTest, AnAccountStoredPastTheBoundsLoadsAndItsRepliesComeCut) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("bounds-road-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  constexpr int64_t kMe = 10001, kStranger = 10002, kOther = 10003, kFirstFriend = 10004;
  constexpr int32_t kFriends = L::kFriendsPerReply + 40, kMails = L::kMailsPerReply + 10,
                    kApplications = L::kApplicationsPerReply + 20;
  // Written plainly: the files need not survive a power cut.
  std::filesystem::create_directories(std::filesystem::path(PlayerFile::PathOf(data.string(), kMe)).parent_path());
  const auto save = [&](const Player& p) {
    std::ofstream out(PlayerFile::PathOf(data.string(), p.accountId), std::ios::binary);
    out << PlayerFile::ToText(p);
    ASSERT_TRUE(out.good());
  };
  Player me;
  me.accountId = kMe;
  me.name = std::string(600000, 'm');
  me.level = 10;
  me.finishStep = 900;
  me.friendMax = kFriends;
  me.team = {me.AddCard(1001)};
  for (int32_t i = 0; i < kFriends; ++i) {
    Player f;
    f.accountId = kFirstFriend + i;
    f.name = std::string(4000, 'f');
    f.finishStep = 900;
    f.team = {f.AddCard(1004)};
    f.friends.push_back({kMe});
    ASSERT_NO_FATAL_FAILURE(save(f));
    me.friends.push_back({f.accountId});
  }
  Player stranger;
  stranger.accountId = kStranger;
  stranger.name = std::string(1100000, 's');
  stranger.finishStep = 900;
  stranger.team = {stranger.AddCard(1009)};
  ASSERT_NO_FATAL_FAILURE(save(stranger));
  // A player with no friends: the assist list offers it the first other players, the stranger
  // among them.
  Player other;
  other.accountId = kOther;
  other.name = "Other";
  other.level = 10;
  other.finishStep = 900;
  other.team = {other.AddCard(1001)};
  ASSERT_NO_FATAL_FAILURE(save(other));
  // Applications and mails interleaved, the mails' ids above 1000, the applications' above 2000.
  for (int32_t i = 0; i < std::max(kMails, kApplications); ++i) {
    if (i < kMails) {
      Player::Mail mail;
      mail.id = 1000 + i;
      mail.type = GameRules::kMailPlayer;
      mail.fromId = kFirstFriend;
      mail.from = std::string(4000, 'f');
      mail.content = std::string(20000, 'c');
      me.mails.push_back(mail);
    }
    if (i < kApplications) {
      Player::Mail mail;
      mail.id = 2000 + i;
      mail.type = GameRules::kMailFriendRequest;
      mail.fromId = kStranger;
      mail.from = std::string(4000, 's');
      me.mails.push_back(mail);
    }
  }
  ASSERT_NO_FATAL_FAILURE(save(me));

  ServerOptions options = LocalGameServer::Options();
  options.dataDir = data.string();
  options.firstGuestId = kFirstFriend + kFriends;
  {
    FriendsWorld world(options);
    world.self = kMe;
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    const auto* model = Obj_MyselfPlayer::GetMe();
    EXPECT_EQ(model->accountName, std::string(L::kNameChars, 'm'));
    world.MainRoot()->OnFriendWindow();
    ASSERT_TRUE(world.WaitFor<FriendController>(Index::Friend));
    ASSERT_EQ(model->friendList.size(), static_cast<size_t>(L::kFriendsPerReply));
    EXPECT_EQ(model->friendList.front()->guid, kFirstFriend);
    for (const auto& f : model->friendList) EXPECT_EQ(f->name, std::string(L::kNameChars, 'f'));

    world.MainRoot()->OnMailWindow();
    ASSERT_TRUE(world.WaitFor<MailController>(Index::Mail));
    std::vector<int64_t> mails, applications;
    for (const auto& m : model->mailList) {
      (m->type == MailInfo::kFriendRequestType ? applications : mails).push_back(m->mailId);
      EXPECT_LE(m->from.size(), static_cast<size_t>(L::kNameChars));
      if (m->type == GameRules::kMailPlayer) {
        EXPECT_EQ(m->content, std::string(L::kMailChars, 'c'));
      }
    }
    std::sort(mails.begin(), mails.end());
    std::sort(applications.begin(), applications.end());
    ASSERT_EQ(mails.size(), static_cast<size_t>(L::kMailsPerReply));
    ASSERT_EQ(applications.size(), static_cast<size_t>(L::kApplicationsPerReply));
    EXPECT_EQ(mails.front(), 1000 + kMails - L::kMailsPerReply);
    EXPECT_EQ(applications.front(), 2000 + kApplications - L::kApplicationsPerReply);

    // What was stored stays as it was: only the replies are cut.
    EXPECT_EQ(world.server.GetPlayer(kMe)->friends.size(), static_cast<size_t>(kFriends));

    world.self = kOther;
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    ASSERT_TRUE(Call(world, [](auto done) { card_net::NetworkSender::Instance().askRandomAssistanceList(done); }));
    ASSERT_EQ(model->assistFriendList.size(), static_cast<size_t>(L::kAssistCandidatesPerReply));
    EXPECT_EQ(model->assistFriendList[0]->name, std::string(L::kNameChars, 'm'));
    EXPECT_EQ(model->assistFriendList[1]->guid, kStranger);
    EXPECT_EQ(model->assistFriendList[1]->name, std::string(L::kNameChars, 's'));
  }
  std::filesystem::remove_all(data);
}

}  // namespace
