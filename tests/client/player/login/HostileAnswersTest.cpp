// The login as a new player makes it, against a hostile front between the client and the local
// game server: each answer it bends ends in something the player can answer, and the next
// request works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "GameServer.h"
#include "HostileFront.h"
#include "LoginWorld.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MainUILogic.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/SCErrorMsg.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

namespace {

namespace msg = kelgame::message;
using ID = msg::MessageID;
using Answer = HostileFront::Answer;

constexpr int32_t kLogin = static_cast<int32_t>(ID::CSLogin);
constexpr int32_t kUserData = static_cast<int32_t>(ID::CSAskUserData);
constexpr int32_t kShop = static_cast<int32_t>(ID::CSShop);
constexpr int32_t kDraw = static_cast<int32_t>(ID::CSGamble);
constexpr int32_t kFriendList = static_cast<int32_t>(ID::CSFriendsList);
constexpr int32_t kBagSlots = 1;
constexpr int32_t kDiamondDraw = 1;
const std::string kUserDataReply = std::to_string(static_cast<int32_t>(ID::SCAskUserData));
// A field number no reply has, so that only the wire format decides.
constexpr char kUnknownVarint = (15 << 3) | 0;
constexpr char kUnknownGroupStart = (15 << 3) | 3;
constexpr char kUnknownGroupEnd = (15 << 3) | 4;

std::string Popup(int32_t id) {
  const auto* row = QvGame::Table::TableManager::GetPopupByID(id);
  return row ? row->get_Content() : "no Popup row " + std::to_string(id);
}

// The server's user data with more bytes after it.
HostileFront::Bend UserDataWith(std::string tail) {
  return [tail](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, a.body + tail); };
}

// The server's user data without its first field, the base record (the client's writer would
// write an empty one).
std::string UserDataWithoutBase(const Answer& a) {
  const std::string& body = a.body;
  size_t at = 1, length = 0;
  for (int shift = 0; at < body.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(body[at++]);
    length |= static_cast<size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  EXPECT_EQ(body.substr(0, 1), "\x0A") << "the base record comes first";
  return HostileFront::Reply(a, kUserDataReply, body.substr(std::min(body.size(), at + length)));
}

// The server's answer with its session header written as the header lines given.
HostileFront::Bend WithSessionLines(std::function<std::string(const std::string&)> lines) {
  return [lines](const Answer& a) {
    Answer withoutSession = a;
    withoutSession.headers.clear();
    return HostileFront::Reply(withoutSession, kUserDataReply, a.body, lines(a.Header("X-Session-Id")));
  };
}

// What the player does with the pop-up, and what it leads to.
enum class Then {
  Resent,      // its button sends the request again, which goes through
  LoginAgain,  // its button closes it; pressing login again goes through
  ListAgain,   // its button loads the list again, which the front now serves as usual
  Nothing,     // no pop-up: the login goes through
};

struct Hostile {
  const char* name;
  int32_t bent;  // the request whose answer is bent; 0: none
  HostileFront::Bend bend;
  std::string list;  // lines of the server list before the usual one
  // The pop-up the player sees: its text, or its Popup row (0: none).
  std::variant<int32_t, std::string> shown;
  std::string line;  // the error line written
  Then then;
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

std::vector<Hostile> Cases() {
  const int32_t unreadable = BoxManager::kUnreadableAnswerPopup;
  const int32_t tooLarge = BoxManager::kAnswerTooLargePopup;
  const std::string ended = "request ended without a reply: ";
  const std::string userData = ended + "CSAskUserData (20004): reply SCAskUserData (20008) cannot be read";
  msg::SCErrorMsg unknownCode;
  unknownCode.SetType(9999);
  const auto error = unknownCode.ToByteArray();
  return {
      // A transfer cut short ends in the transport: a request that only asks is sent again once,
      // without a word.
      {"a body cut short of its length",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, a.body.substr(0, 8), {}, a.body.size()); },
       {},
       0,
       ended + "CSAskUserData (20004)",
       Then::Nothing},
      {"half the body, the length agreeing",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, a.body.substr(0, a.body.size() / 2)); },
       {},
       unreadable,
       userData,
       Then::Resent},
      {"a record length past the end", kUserData, UserDataWith("\x0A\x32xy"), {}, unreadable, userData, Then::Resent},
      {"a record length of 2 GiB",
       kUserData,
       UserDataWith(std::string("\x0A\x80\x80\x80\x80\x08xy", 8)),
       {},
       unreadable,
       userData,
       Then::Resent},
      {"100,000 nested groups",
       kUserData,
       UserDataWith(std::string(100000, kUnknownGroupStart)),
       {},
       unreadable,
       userData,
       Then::Resent},
      {"a stray end-group",
       kUserData,
       UserDataWith(std::string(1, kUnknownGroupEnd)),
       {},
       unreadable,
       userData,
       Then::Resent},
      {"an 11-byte varint",
       kUserData,
       UserDataWith(std::string(1, kUnknownVarint) + std::string(10, '\xFF') + "\x01"),
       {},
       unreadable,
       userData,
       Then::Resent},
      {"a body that says it is compressed",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, a.body, "Content-Encoding: gzip\r\n"); },
       {},
       unreadable,
       "its body is encoded as \"gzip\"",
       Then::Resent},
      {"an id no reply has",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, "29999", a.body); },
       {},
       unreadable,
       "reply 29999 (29999) cannot be read and is not applied: it answers CSAskUserData (20004)",
       Then::Resent},
      {"the user data answered with a friend list",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, "20033", ""); },
       {},
       unreadable,
       "reply SCFriendsList (20033) cannot be read and is not applied: it answers CSAskUserData (20004), whose "
       "answer is SCAskUserData (20008)",
       Then::Resent},
      {"the login answered with a user data",
       kLogin,
       [](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, ""); },
       {},
       unreadable,
       "it answers CSLogin (20002), whose answer is SCLoginRet (20003)",
       Then::Resent},
      {"the user data without its base record",
       kUserData,
       UserDataWithoutBase,
       {},
       unreadable,
       "user data without a base record, and the player has no base data yet",
       Then::Resent},
      {"an error code without a row",
       kLogin,
       [error](const Answer& a) { return HostileFront::Reply(a, "20049", std::string(error.begin(), error.end())); },
       {},
       "The server could not do this (error 9999).",
       "server error 9999",
       Then::LoginAgain},
      {"a session header folded over two lines",
       kUserData,
       WithSessionLines(
           [](const std::string& s) { return "X-Session-Id: " + s.substr(0, 8) + "\r\n " + s.substr(8) + "\r\n"; }),
       {},
       0,
       "is folded over more than one line",
       Then::Nothing},
      {"a session header twice",
       kUserData,
       WithSessionLines([](const std::string& s) { return "X-Session-Id: " + s + "\r\nX-Session-Id: forged\r\n"; }),
       {},
       0,
       "comes more than once",
       Then::Nothing},
      {"an answer over the reply limit",
       kUserData,
       [](const Answer& a) { return HostileFront::Reply(a, kUserDataReply, std::string(2 << 20, '\0')); },
       {},
       tooLarge,
       "reply of 2097152 bytes is larger than the 1048576 bytes taken",
       Then::LoginAgain},
      {"a header over the transport's limit",
       kUserData,
       [](const Answer& a) {
         return HostileFront::Reply(a, kUserDataReply, a.body, "X-Padding: " + std::string(70000, 'a') + "\r\n");
       },
       {},
       tooLarge,
       "reply header larger than the 65536 bytes taken",
       Then::LoginAgain},
      {"a listed server without a usable address",
       0,
       {},
       "2\tBroken\t\t1\n3\tSpaced\thttp://a b/game\t1\n",
       {},
       "has no usable address; it is left out",
       Then::Nothing},
      {"a server list with no usable address",
       0,
       {},
       "1\tBroken\tnot an address\t1\n",
       "The server list could not be loaded. Tap OK to try again.",
       "has no usable address",
       Then::ListAgain},
      {"a server list after a byte-order mark", 0, {}, "\xEF\xBB\xBF", 0, {}, Then::Nothing},
  };
}

class HostileAnswersTest : public ::testing::TestWithParam<Hostile> {
 protected:
  static ServerOptions Options() {
    ServerOptions options;
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
    options.readyGuest = true;
    return options;
  }

  HostileAnswersTest() : server(Options()), front(server.BaseUrl()), world(front.BaseUrl()) {
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
    });
  }

  static bool InMain() { return eng::Application::loadedLevelName() == SceneNames::MainScene; }
  static bool LoginReady() {
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
    return downloader && !downloader->enabled() && !BoxManager::getCurrentBox();
  }
  bool PressLogin() {
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    return splash && world.Tap(splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  }
  // A box the player must answer (the waiting box has no button).
  static bool Asked() { return BoxManager::getCurrentBox() && BoxManager::getYesButton(); }
  bool LogIn() {
    return world.StepUntil([] { return LoginReady(); }, 10.0f) && PressLogin() &&
           world.StepUntil([] { return InMain(); }, 20.0f);
  }

  GameServer server;
  HostileFront front;
  LoginWorld world;
};

TEST_P(HostileAnswersTest, ThePlayerIsToldAndTheNextRequestWorks) {
  const Hostile& c = GetParam();
  // The list's lines come before the usual one, except where none is to be usable.
  if (!c.list.empty()) front.SetList(c.then == Then::ListAgain ? c.list : c.list + front.UsualList());
  if (c.bent) front.BendOnce(c.bent, c.bend);
  if (!c.line.empty()) world.ExpectLog(eng::LogType::Error, c.line);
  // A list with no usable server says so beside its pop-up.
  if (c.then == Then::ListAgain)
    world.ExpectLog(eng::LogType::Error, "cannot be used: none of its lines is a server with a usable address");
  world.Boot(SceneNames::LoginScene);

  if (c.then != Then::ListAgain) {
    ASSERT_TRUE(world.StepUntil([] { return LoginReady(); }, 10.0f));
    ASSERT_TRUE(PressLogin());
  }
  ASSERT_TRUE(world.StepUntil([] { return Asked() || InMain(); }, 30.0f));
  EXPECT_EQ(front.Bent(), c.bent ? 1 : 0);
  const auto* text = std::get_if<std::string>(&c.shown);
  const int32_t row = text ? 0 : std::get<int32_t>(c.shown);
  EXPECT_EQ(LoginWorld::OpenBoxText(), text ? *text : row ? Popup(row) : "");
  if (c.then == Then::ListAgain) front.SetList(front.UsualList());
  if (Asked()) {
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  }
  if (c.then == Then::LoginAgain || c.then == Then::ListAgain) {
    ASSERT_TRUE(LogIn());
  }
  ASSERT_TRUE(world.StepUntil([] { return InMain(); }, 20.0f));
  EXPECT_EQ(card_net::HTTPClientAPI::serverUri, front.GameUrl());

  // The player's data is the server's; the next request, in the session the login opened, goes
  // through with nothing to answer.
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  const auto player = server.GetPlayer(me->accountID);
  ASSERT_TRUE(player);
  EXPECT_EQ(me->level, player->level);
  EXPECT_EQ(me->money, player->money);
  bool answered = false;
  card_net::NetworkSender::Instance().GetUserInfo([&](bool ok) { answered = ok; });
  ASSERT_TRUE(world.StepUntil([&] { return answered; }, 10.0f));
  EXPECT_FALSE(BoxManager::getCurrentBox()) << LoginWorld::OpenBoxText();
  EXPECT_LE(world.CountLog(eng::LogType::Error, "request ended without a reply"), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, HostileAnswersTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// In the main scene a user data without its base record keeps the base data the player has.
TEST_F(HostileAnswersTest, AUserDataWithoutItsBaseRecordKeepsThePlayersBaseData) {
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(LogIn());
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  const std::string name = me->accountName;
  const int32_t level = me->level, money = me->money;
  ASSERT_GT(level, 0);
  front.BendOnce(kUserData, UserDataWithoutBase);
  world.ExpectLog(eng::LogType::Error, "User data without a base record; the player's base data is left as it was");
  bool answered = false;
  card_net::NetworkSender::Instance().GetUserInfo([&](bool ok) { answered = ok; });
  ASSERT_TRUE(world.StepUntil([&] { return answered; }, 10.0f));
  EXPECT_EQ(front.Bent(), 1);
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_EQ(me->accountName, name);
  EXPECT_EQ(me->level, level);
  EXPECT_EQ(me->money, money);
}

// In the main scene, answers that cannot be read (an id no reply has) to requests that change
// something and to one that only asks: the first are never sent again; their pop-up says they may
// have been done and its button asks for the player's data, which then is the server's. The one
// that only asks is sent again at the player's yes and its callback runs.
TEST_F(HostileAnswersTest, InTheMainSceneOnlyARequestThatOnlyAsksIsSentAgain) {
  world.Boot(SceneNames::LoginScene);
  ASSERT_TRUE(LogIn());
  // The main scene's root, without the music and notice page the stand-in scene does not have.
  world.ExpectLog(eng::LogType::Error, "no resource PopUp/WebBox");
  world.ExpectLog(eng::LogType::Error, "MainSceneMusic");
  MainUILogic::ResetForTests();
  auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
  auto logic = root->AddComponent<MainUILogic>();
  logic->windowRoot = eng::GameObject::Create("Windows");
  logic->windowRoot->transform()->SetParent(root->transform(), false);
  logic->mainBar = eng::GameObject::Create("MainBar");
  world.Step();
  auto& sender = card_net::NetworkSender::Instance();
  auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  const auto sent = [&](int32_t id) {
    size_t n = 0;
    for (const auto& r : server.Requests()) n += r.messageId == id;
    return n;
  };
  const struct {
    const char* name;
    int32_t request;
    std::function<void(card_net::UIListener::OnReceive)> send;
    bool onlyAsks;
  } cases[] = {
      {"bag slots bought", kShop, [&](auto done) { sender.buySth(done, kBagSlots); }, false},
      {"a diamond draw", kDraw, [&](auto done) { sender.lotteryCard(done, kDiamondDraw, 1); }, false},
      {"the friend list", kFriendList, [&](auto done) { sender.getFriendsList(done); }, true},
  };
  world.ExpectLog(eng::LogType::Error, "cannot be read and is not applied");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    front.BendOnce(c.request, [](const Answer& a) { return HostileFront::Reply(a, "29999", a.body); });
    const size_t requests = sent(c.request), asks = sent(kUserData);
    bool answered = false;
    c.send([&](bool ok) { answered = ok; });
    ASSERT_TRUE(world.StepUntil([] { return Asked(); }, 10.0f));
    EXPECT_EQ(LoginWorld::OpenBoxText(),
              Popup(c.onlyAsks ? BoxManager::kUnreadableAnswerPopup : BoxManager::kUnreadableChangePopup));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    if (c.onlyAsks) {
      ASSERT_TRUE(world.StepUntil([&] { return answered; }, 10.0f));
      EXPECT_EQ(sent(c.request), requests + 2);
      continue;
    }
    ASSERT_TRUE(world.StepUntil(
        [&] {
          return sent(kUserData) == asks + 1 && !sender.busy && card_net::NetManager::pendingCount() == 0 &&
                 !BoxManager::getCurrentBox();
        },
        10.0f));
    EXPECT_FALSE(answered);
    EXPECT_EQ(sent(c.request), requests + 1) << "done once, never sent again";
    const auto player = server.GetPlayer(me->accountID);
    ASSERT_TRUE(player);
    EXPECT_EQ(me->dollar, player->dollar);
    EXPECT_EQ(me->bagMax, player->bagCapacity);
    EXPECT_EQ(me->cardBagList.size(), player->cards.size());
  }
  EXPECT_EQ(front.Bent(), 3);
}

}  // namespace
