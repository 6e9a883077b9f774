// The login request with its device texts and usage counters, and the login reply.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "core/PlayerPrefsX.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "engine/PlayerPrefs.h"
#include "engine/iPhoneSettings.h"
#include "native/DeviceHelper.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountInfo.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"

using namespace card_net;
namespace msg = kelgame::message;
using eng::PlayerPrefs;
using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {

// Saves and restores the static account switch around each test, because the cases below set it
// both ways and a static value would carry over into the next test.
class LoginTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    enableAccountBefore = AccountManager::enableAccount;
  }
  void TearDown() override {
    AccountManager::enableAccount = enableAccountBefore;
    NetTest::TearDown();
  }

  // The login request the server received last, and its reply applied.
  msg::CSLogin SentLogin() {
    // The wait also succeeds when the request ended without a reply, so the request list is
    // checked separately below.
    EXPECT_TRUE(WaitForReplyOrEnd());
    // Applies the queued reply on this thread, so the callback, the player model and the saved
    // keys can be checked as soon as this method returns.
    NetManager::tick();
    msg::CSLogin sent;
    const auto requests = server.Requests();
    EXPECT_FALSE(requests.empty());
    // EXPECT_FALSE lets the function run on, and back() on an empty vector is undefined, so an
    // unfilled message is returned instead.
    if (requests.empty()) return sent;
    EXPECT_EQ(requests.back().idHeader, "20002");
    sent.ParseFrom(requests.back().body);
    return sent;
  }

  // Scripts the answer to request 20002 as message 20003 with the encoded reply as its body. Call
  // it before sending the login, since the server must have the answer when the request arrives.
  void AnswerLogin(const msg::SCLoginRet& reply) { server.Answer(20002, {"20003", reply.ToByteArray(), "t"}); }

  bool enableAccountBefore = true;
};

// Flattens the counter entries into id and value pairs in message order, so comparing the result
// checks the order as well as the contents.
std::vector<std::pair<int32_t, int32_t>> Counters(const msg::CSLogin& login) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& info : login.infoList()) out.emplace_back(info.Id(), info.Value());
  return out;
}

TEST_F(LoginTest, GameLoginSendsDeviceTextsCountersAndStoredIdsAndItsReplyResetsTheCounters) {
  // The keys are set in the order 40, 3, 58, and 40 holds zero. The request must list 3, 40, 58,
  // so the order comes from the ids, and a stored zero still counts as a counter to send.
  PlayerPrefs::SetInt(PlayerPrefsX::ButtonStatKeyOf(40), 0);
  PlayerPrefs::SetInt(PlayerPrefsX::ButtonStatKeyOf(3), 2);
  PlayerPrefs::SetInt(PlayerPrefsX::ButtonStatKeyOf(58), 5);
  PlayerPrefs::SetString(NetPrefKeys::LastServerAccountIdKey, "321");
  PlayerPrefs::SetString(NetPrefKeys::LastUidKey, "uid-9");
  // Given by the server the login goes to: a Uid proves the device to no other.
  PlayerPrefs::SetString(std::string(AccountPrefKeys::LastUidServerKey), AccountManager::CurrentServer());
  // This value is not part of the checked request. It comes back at the end as the copy the reply
  // handling makes under another key.
  PlayerPrefs::SetInt(std::string(LoginLogic::LoginClickKey), 4);
  AccountManager::enableAccount = true;
  AccountManager::get_Instance()->SetCurAccount(std::make_shared<AccountManager::AccountInfo>("maker", 321));
  eng::iPhoneSettings::SetGeneration(8);

  msg::SCLoginRet reply;
  reply.SetState(0);
  reply.SetAccountId(654);
  reply.SetUid("u2");
  reply.SetGiftison(1);
  AnswerLogin(reply);
  NetworkSender::Instance().Login(Recorder(), "321", 1);
  const msg::CSLogin sent = SentLogin();

  EXPECT_EQ(sent.Mid(), GameManager::getMacAddress());
  EXPECT_EQ(sent.Version(), DeviceHelper::GetVersionNumber());
  EXPECT_EQ(sent.AccountId(), "321");
  EXPECT_EQ(sent.LoginType(), 1);
  EXPECT_EQ(sent.Uid(), "uid-9");
  EXPECT_EQ(sent.Username(), "maker");
  EXPECT_EQ(sent.LastAccountId(), "321");
  EXPECT_EQ(Counters(sent), (std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {40, 0}, {58, 5}}));
  EXPECT_EQ(sent.Area(), DeviceHelper::GetUserLocale());
  EXPECT_EQ(sent.Country(), DeviceHelper::GetUserContry());
  EXPECT_EQ(sent.Device(), NetworkSender::DeviceModelText(8));
  EXPECT_EQ(sent.DeviceSystem(), DeviceHelper::GetSystemName());
  EXPECT_EQ(sent.NetworkType(), DeviceHelper::GetNetworkState());
  EXPECT_EQ(sent.DownloadType(), DeviceHelper::GetChannelID());
  EXPECT_EQ(sent.Operator(), DeviceHelper::GetNetWorkProvider());
  // These four fields must be absent, not merely empty. The first three are the ones the maker
  // account login fills in.
  EXPECT_FALSE(sent.HasType());
  EXPECT_FALSE(sent.HasPassword());
  EXPECT_FALSE(sent.HasToken());
  EXPECT_FALSE(sent.HasServerid());

  // The reply: ids stored, counters 1 to 58 deleted, click counters copied.
  EXPECT_EQ(calls, std::vector<bool>{true});
  auto* me = Obj_MyselfPlayer::GetMe();
  EXPECT_EQ(me->accountID, 654);
  EXPECT_EQ(me->uid, "u2");
  EXPECT_EQ(me->giftIsOn, 1);
  EXPECT_EQ(PlayerPrefs::GetString(NetPrefKeys::LastServerAccountIdKey), "654");
  EXPECT_EQ(PlayerPrefs::GetString(NetPrefKeys::LastUidKey), "u2");
  for (int id : {3, 40, 58}) EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsX::ButtonStatKeyOf(id))) << id;
  // The default of -1 tells a missing key from a stored 0. The login click count of 4 is copied,
  // and the server list count, which this test never sets, must still be written as 0.
  EXPECT_EQ(PlayerPrefs::GetInt(NetPrefKeys::LoginClickCopyKey, -1), 4);
  EXPECT_EQ(PlayerPrefs::GetInt(NetPrefKeys::ServerListClickCopyKey, -1), 0);
  // The login is never remembered for a re-send.
  EXPECT_FALSE(NetManager::lastPacket);
}

// Separates a field left out from one sent empty: without a saved id LastAccountId is absent,
// while Uid is present with an empty text. With the account switch off, Username is absent too.
TEST_F(LoginTest, FirstLoginOfAFreshInstallationSendsNoStoredIdsAndNoCounters) {
  AccountManager::enableAccount = false;
  AnswerLogin(msg::SCLoginRet{});
  NetworkSender::Instance().Login(Recorder(), "77", 1);
  const msg::CSLogin sent = SentLogin();
  EXPECT_FALSE(sent.HasLastAccountId());
  EXPECT_TRUE(sent.HasUid());
  // A damaged saved id is not sent either.
  PlayerPrefs::SetString(NetPrefKeys::LastServerAccountIdKey, "321\r");
  AnswerLogin(msg::SCLoginRet{});
  NetworkSender::Instance().Login(Recorder(), "77", 1);
  EXPECT_FALSE(SentLogin().HasLastAccountId());
  // These checks look at the first login again. Its message was copied out by SentLogin, so the
  // second login has not changed it.
  EXPECT_EQ(sent.Uid(), "");
  EXPECT_EQ(sent.infoCount(), 0);
  EXPECT_FALSE(sent.HasUsername());
}

// One secret argument serves two kinds of login, and the user name decides which. With an empty
// name "tok" goes out as Token and Password is sent empty; with "ann", "pw" goes out as Password
// and Token is absent. An empty account id is left out, while "88" is sent.
TEST_F(LoginTest, MakerAccountLoginSendsTypeAndNameOrToken) {
  struct Case {
    const char* what;
    std::string userName, secret, accountId;
  } cases[] = {
      {"platform token", "", "tok", ""},
      {"name and password", "ann", "pw", "88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerLogin(msg::SCLoginRet{});
    NetworkSender::Instance().VeloLogin(Recorder(), 2, c.userName, c.secret, c.accountId);
    const msg::CSLogin sent = SentLogin();
    EXPECT_EQ(sent.Type(), 2);
    EXPECT_TRUE(sent.HasUsername());
    EXPECT_EQ(sent.Username(), c.userName);
    EXPECT_TRUE(sent.HasPassword());
    EXPECT_EQ(sent.Password(), c.userName.empty() ? "" : c.secret);
    EXPECT_EQ(sent.HasToken(), c.userName.empty());
    // An absent Token reads as an empty text, so this line holds for both cases and the presence
    // check above tells them apart.
    EXPECT_EQ(sent.Token(), c.userName.empty() ? c.secret : "");
    EXPECT_EQ(sent.HasAccountId(), !c.accountId.empty());
    EXPECT_EQ(sent.AccountId(), c.accountId);
    EXPECT_FALSE(sent.HasLoginType());
    EXPECT_FALSE(sent.HasUid());
  }
}

TEST_F(LoginTest, MakerAccountReplyWithoutUidKeepsTheStoredUidAndSkipsTheGameLogin) {
  PlayerPrefs::SetString(NetPrefKeys::LastUidKey, "kept");
  PlayerPrefs::SetInt(PlayerPrefsX::ButtonStatKeyOf(1), 9);
  auto* me = Obj_MyselfPlayer::GetMe();
  // The starting uid and account id differ from what the reply carries, so a wrongly applied game
  // login would show in the checks below.
  me->uid = "kept";
  me->accountID = 5;
  msg::SCLoginRet reply;
  reply.SetType(1);
  reply.SetAccountId(99);
  AnswerLogin(reply);
  NetworkSender::Instance().VeloLogin(Recorder(), 1, "ann", "pw", "");
  // The returned request is not needed here; the call is made to wait for the reply and apply it.
  SentLogin();
  EXPECT_EQ(me->loginType, 1);
  EXPECT_EQ(me->loginAccountId, 99);
  EXPECT_EQ(me->accountID, 5);  // the game login's setter did not run
  EXPECT_EQ(me->uid, "kept");
  EXPECT_EQ(PlayerPrefs::GetString(NetPrefKeys::LastUidKey), "kept");
  // The saved server account id does follow the reply, although accountID in the player model
  // stays 5. The usage counter is deleted as well, just as after a game login.
  EXPECT_EQ(PlayerPrefs::GetString(NetPrefKeys::LastServerAccountIdKey), "99");
  EXPECT_FALSE(PlayerPrefs::HasKey(PlayerPrefsX::ButtonStatKeyOf(1)));
}

}  // namespace
