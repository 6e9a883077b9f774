#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Refusal.h"
#include "ServerTestClient.h"
#include "base/AccountRule.h"
#include "base/Limits.h"

namespace {

using ID = msg::MessageID;

constexpr int32_t kRegister = 2;
constexpr int32_t kAccountLogin = 1;

int32_t ErrorOf(const ServerTestClient::Reply& reply) { return ServerTestClient::ErrorOf(reply); }

// A user name or password in the login encoding, as the client's forms send it.
std::string Coded(const char* text) { return base::AccountRule::Encode(text); }

ServerTestClient::Reply AccountLoginReply(ServerTestClient& client, int32_t type, const std::string& name,
                                          const std::string& password, const std::string& guest = "") {
  msg::CSLogin login;
  login.SetMid("00:11:22:33:44:55");
  login.SetVersion("1.0.0.0");
  login.SetType(type);
  login.SetUsername(name);
  login.SetPassword(password);
  if (!guest.empty()) login.SetAccountId(guest);
  return client.Send(ID::CSLogin, login);
}

msg::SCLoginRet AccountLogin(ServerTestClient& client, int32_t type, const std::string& name,
                             const std::string& password, const std::string& guest = "") {
  return ServerTestClient::Parse<msg::SCLoginRet>(AccountLoginReply(client, type, name, password, guest));
}

// A game login (no type) as the client sends it: the account id, the device's Uid and the
// current account's user name, each when it has one.
ServerTestClient::Reply GameLogin(ServerTestClient& client, int64_t account, const std::string& uid = "",
                                  const std::string& name = "") {
  msg::CSLogin login;
  login.SetMid("00:11:22:33:44:55");
  login.SetVersion("1.0.0.0");
  login.SetAccountId(std::to_string(account));
  if (!uid.empty()) login.SetUid(uid);
  if (!name.empty()) login.SetUsername(name);
  return client.Send(ID::CSLogin, login);
}

ServerTestClient::Reply BindReply(ServerTestClient& client, int64_t guest, const std::string& name,
                                  const std::string& password) {
  msg::CSBindAccount bind;
  bind.SetAccountid(static_cast<int32_t>(guest));
  bind.SetUsername(name);
  bind.SetPassword(password);
  bind.SetType(1);
  return client.Send(ID::CSBindAccount, bind);
}

msg::SCBindAccount Bind(ServerTestClient& client, int64_t guest, const std::string& name, const std::string& password) {
  return ServerTestClient::Parse<msg::SCBindAccount>(BindReply(client, guest, name, password));
}

// The PP store's token logs its account in as a game login does; a token the store did not
// issue, or none, is refused with result 1 and opens no session.
TEST(AccountTest, AStoreTokenLogsItsAccountInAndAnyOtherTokenIsRefused) {
  GameServer server(TestOptions());
  const int64_t account = ServerTestClient(server).Login().AccountId();
  const std::string token = server.IssueStoreToken(account);
  const auto tokenLogin = [](ServerTestClient& client, const std::string& text) {
    msg::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    login.SetType(-1);
    login.SetUsername("");
    login.SetPassword("");
    login.SetToken(text);
    return ServerTestClient::Parse<msg::SCLoginRet>(client.Send(ID::CSLogin, login));
  };
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  for (const std::string& wrong : {std::string(), token + "x", std::string("pp-1")}) {
    ServerTestClient client(server);
    const msg::SCLoginRet refused = tokenLogin(client, wrong);
    EXPECT_EQ(refused.RetCode(), 1) << wrong;
    EXPECT_EQ(refused.Type(), -1) << wrong;
    EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSAskUserData, ask)), 7) << wrong;
  }
  ServerTestClient client(server);
  const msg::SCLoginRet in = tokenLogin(client, token);
  EXPECT_EQ(in.RetCode(), 0);
  EXPECT_FALSE(in.HasType());
  EXPECT_EQ(in.AccountId(), account);
  EXPECT_TRUE(client.UserData().BaseData().HasMoney());
}

// A registration in the game's session binds that guest; a bind of the same pair then answers 0
// and a game login with the account reaches the same player.
TEST(AccountTest, ARegistrationInTheGameBindsItsGuestAndTheBindOfThePairSucceeds) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  const int64_t guest = client.Login().AccountId();
  const std::string session = client.session;
  const msg::SCLoginRet made =
      AccountLogin(client, kRegister, Coded("newhero@velo.com"), Coded("pass"), std::to_string(guest));
  EXPECT_EQ(made.RetCode(), 0);
  EXPECT_EQ(made.AccountId(), guest);
  EXPECT_EQ(client.session, session);  // a registration logs nobody in: the game's session stays
  EXPECT_EQ(server.GetPlayer(guest)->username, Coded("newhero@velo.com"));

  const msg::SCBindAccount bound = Bind(client, guest, Coded("newhero@velo.com"), Coded("pass"));
  EXPECT_EQ(bound.RetCode(), 0);
  EXPECT_EQ(bound.Accountid(), guest);
  EXPECT_EQ(Bind(client, guest, Coded("newhero@velo.com"), Coded("wrong")).RetCode(), 1);

  ServerTestClient later(server);
  const msg::SCLoginRet in = AccountLogin(later, kAccountLogin, Coded("newhero@velo.com"), Coded("pass"));
  EXPECT_EQ(in.RetCode(), 0);
  EXPECT_EQ(in.AccountId(), guest);
  const auto again = ServerTestClient::Parse<msg::SCLoginRet>(GameLogin(later, guest, in.Uid()));
  EXPECT_EQ(again.State(), 0);  // no longer a guest
}

// A bound account takes a game login only from a device that a maker login or registration of it
// gave a Uid (a bind keeps the binding guest's own): not by its id, nor with its user name, nor
// with a made-up Uid or one of another account or device.
TEST(AccountTest, ABoundAccountLogsInOnlyWithTheUidItsMakerLoginGaveTheDevice) {
  GameServer server(TestOptions());
  const std::string name = Coded("bound@velo.com"), password = Coded("pass");
  ServerTestClient registering(server);
  const msg::SCLoginRet made = AccountLogin(registering, kRegister, name, password);
  ASSERT_EQ(made.RetCode(), 0);
  const int64_t bound = made.AccountId();
  ServerTestClient device(server);
  const msg::SCLoginRet in = AccountLogin(device, kAccountLogin, name, password);
  ASSERT_EQ(in.RetCode(), 0);

  // A guest bound in its own session.
  ServerTestClient owner(server);
  const int64_t guest = owner.Login().AccountId();
  const msg::SCLoginRet back = owner.Login(std::to_string(guest));
  ASSERT_EQ(Bind(owner, guest, Coded("guest@velo.com"), password).RetCode(), 0);

  EXPECT_FALSE(in.Uid().empty());
  EXPECT_NE(in.Uid(), made.Uid());
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  struct Case {
    const char* what;
    int64_t account;
    std::string uid, name;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{
           {"by id alone", bound, "", "", false},
           {"with its name", bound, "", name, false},
           {"with a made-up uid", bound, std::string(32, '0'), name, false},
           {"with the uid of another account", bound, back.Uid(), name, false},
           {"from the device of its maker login", bound, in.Uid(), name, true},
           {"from the device of its registration", bound, made.Uid(), "", true},
           {"the bound guest by id alone", guest, "", "", false},
           {"the bound guest from its own device", guest, back.Uid(), "", true},
       }) {
    ServerTestClient client(server);
    const ServerTestClient::Reply reply = GameLogin(client, c.account, c.uid, c.name);
    if (!c.accepted) {
      EXPECT_EQ(ServerTestClient::ErrorOf(reply), Refusal::kMakerLoginNeeded) << c.what;
      EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSAskUserData, ask)), Refusal::kSessionMissing)
          << c.what << ": a refused login opens no session";
      continue;
    }
    const auto answer = ServerTestClient::Parse<msg::SCLoginRet>(reply);
    EXPECT_EQ(answer.AccountId(), c.account) << c.what;
    EXPECT_EQ(answer.State(), 0) << c.what;
    EXPECT_EQ(answer.Uid(), c.uid) << c.what << ": the device keeps its Uid";
    EXPECT_TRUE(client.UserData().BaseData().HasMoney()) << c.what;
  }
  EXPECT_EQ(server.GetPlayer(bound)->username, name);
}

// A guest is entered only with the key its device made for it, sent with its first login; that
// first login sent again with the key (its answer lost to a kill) finds the same guest, also after
// the server restarted, while a login by the id alone, or with another key, is refused and opens
// no session. A first login without a key still makes a guest, with a Uid of the server's.
TEST(AccountTest, AGuestIsEnteredOnlyWithItsDevicesKeyAndAFirstLoginSentAgainFindsIt) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("gameserver-guest-key-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  const std::string key = std::string(31, 'a') + "1", otherKey = std::string(31, 'b') + "2";
  const auto firstLogin = [](ServerTestClient& client, const std::string& uid) {
    msg::CSLogin login;
    login.SetMid("00:11:22:33:44:55");
    login.SetVersion("1.0.0.0");
    if (!uid.empty()) login.SetUid(uid);
    return ServerTestClient::Parse<msg::SCLoginRet>(client.Send(ID::CSLogin, login));
  };
  int64_t guest = 0;
  {
    GameServer server(options);
    ServerTestClient device(server);
    const msg::SCLoginRet made = firstLogin(device, key);
    guest = made.AccountId();
    EXPECT_EQ(made.State(), 1);
    EXPECT_EQ(made.Uid(), key);
  }
  GameServer server(options);
  msg::CSAskUserData ask;
  ask.SetIsNewUser(2);
  ServerTestClient again(server);
  const msg::SCLoginRet resent = firstLogin(again, key);
  EXPECT_EQ(resent.AccountId(), guest);
  EXPECT_EQ(resent.Uid(), key);
  ServerTestClient other(server);
  const int64_t otherGuest = firstLogin(other, otherKey).AccountId();
  EXPECT_NE(otherGuest, guest);
  ServerTestClient keyless(server);
  const msg::SCLoginRet bare = firstLogin(keyless, "");
  EXPECT_NE(bare.AccountId(), guest);
  EXPECT_FALSE(bare.Uid().empty());
  for (const std::string& notAKey : {std::string("short"), std::string(32, 'A')}) {
    ServerTestClient odd(server);
    const msg::SCLoginRet made = firstLogin(odd, notAKey);
    EXPECT_NE(made.AccountId(), guest) << notAKey;
    EXPECT_NE(made.Uid(), notAKey) << "a key not of the device's form is no proof";
  }

  struct Case {
    const char* what;
    std::string uid;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{{"by id alone", "", false},
                                         {"with a made-up key", std::string(32, '0'), false},
                                         {"with another guest's key", otherKey, false},
                                         {"with the server's Uid of another guest", bare.Uid(), false},
                                         {"with its own key", key, true}}) {
    ServerTestClient client(server);
    const ServerTestClient::Reply reply = GameLogin(client, guest, c.uid);
    if (!c.accepted) {
      EXPECT_EQ(ServerTestClient::ErrorOf(reply), Refusal::kGuestProofNeeded) << c.what;
      EXPECT_EQ(ServerTestClient::ErrorOf(client.Send(ID::CSAskUserData, ask)), Refusal::kSessionMissing)
          << c.what << ": a refused login opens no session";
      continue;
    }
    const auto answer = ServerTestClient::Parse<msg::SCLoginRet>(reply);
    EXPECT_EQ(answer.AccountId(), guest);
    EXPECT_EQ(answer.State(), 1);
    EXPECT_EQ(answer.Uid(), key);
    EXPECT_TRUE(client.UserData().BaseData().HasMoney());
  }
  std::filesystem::remove_all(data);
}

// A bare guest id proves nothing: without that guest's session, or when it is bound, a
// registration makes a new account.
TEST(AccountTest, ARegistrationOutsideItsGuestsSessionMakesANewAccount) {
  GameServer server(TestOptions());
  ServerTestClient owner(server);
  const int64_t guest = owner.Login().AccountId();
  ServerTestClient stranger(server);
  const msg::SCLoginRet made =
      AccountLogin(stranger, kRegister, Coded("other@velo.com"), Coded("pass"), std::to_string(guest));
  EXPECT_EQ(made.RetCode(), 0);
  EXPECT_NE(made.AccountId(), guest);
  EXPECT_EQ(server.GetPlayer(guest)->username, "");
  EXPECT_EQ(server.GetPlayer(made.AccountId())->username, Coded("other@velo.com"));

  EXPECT_EQ(AccountLogin(owner, kRegister, Coded("first@velo.com"), Coded("pass"), std::to_string(guest)).AccountId(),
            guest);
  const msg::SCLoginRet second =
      AccountLogin(owner, kRegister, Coded("second@velo.com"), Coded("pass"), std::to_string(guest));
  EXPECT_EQ(second.RetCode(), 0);
  EXPECT_NE(second.AccountId(), guest);
  EXPECT_EQ(server.GetPlayer(guest)->username, Coded("first@velo.com"));
}

TEST(AccountTest, RefusalsAnswerTheirCodesAndChangeNothing) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  const int64_t taken = client.Login().AccountId();
  ASSERT_EQ(AccountLogin(client, kRegister, Coded("taken@velo.com"), Coded("pass"), std::to_string(taken)).RetCode(),
            0);
  ServerTestClient other(server);
  const int64_t guest = other.Login().AccountId();

  struct Case {
    const char* what;
    std::function<int32_t()> send;
    int32_t code;
  };
  for (const Case& c : std::vector<Case>{
           {"register a taken name",
            [&] { return AccountLogin(other, kRegister, Coded("taken@velo.com"), Coded("wxyz")).RetCode(); }, 2},
           {"register without a password",
            [&] { return AccountLogin(other, kRegister, Coded("newhero@velo.com"), "").RetCode(); }, 1},
           {"register without a name", [&] { return AccountLogin(other, kRegister, "", Coded("wxyz")).RetCode(); }, 1},
           {"log in with a wrong password",
            [&] { return AccountLogin(other, kAccountLogin, Coded("taken@velo.com"), Coded("wxyz")).RetCode(); }, 1},
           {"log in with an unknown name",
            [&] { return AccountLogin(other, kAccountLogin, Coded("nobody@velo.com"), Coded("pass")).RetCode(); }, 1},
           {"bind a name bound elsewhere",
            [&] { return Bind(other, guest, Coded("taken@velo.com"), Coded("pass")).RetCode(); }, 2},
           {"bind another account",
            [&] { return Bind(other, taken, Coded("newhero@velo.com"), Coded("pass")).RetCode(); }, 1},
           {"bind without a password", [&] { return Bind(other, guest, Coded("newhero@velo.com"), "").RetCode(); }, 1},
           {"bind a bound guest to another name",
            [&] { return Bind(client, taken, Coded("newhero@velo.com"), Coded("pass")).RetCode(); }, 3},
           // What the client's account forms refuse, refused before a name is taken or stored.
           {"register a name with a capital",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("Walker@velo.com"), Coded("pass"))); },
            Refusal::kBadUserName},
           {"register a name with a space",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("bob smith@velo.com"), Coded("pass"))); },
            Refusal::kBadUserName},
           {"register a taken name of bad characters",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("TAKEN@velo.com"), Coded("pass"))); },
            Refusal::kBadUserName},
           {"register a name not in the login encoding",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, "bmV3aGVyb0B2ZWxvLmNvbQ==", Coded("pass"))); },
            Refusal::kBadUserName},
           {"register a name of invalid UTF-8",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("abc\xff\xfe@velo.com"), Coded("pass"))); },
            Refusal::kBadUserName},
           {"register a short password",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("newhero@velo.com"), Coded("a"))); },
            Refusal::kBadPassword},
           {"register a password with a space",
            [&] { return ErrorOf(AccountLoginReply(other, kRegister, Coded("newhero@velo.com"), Coded("pa ss"))); },
            Refusal::kBadPassword},
           {"bind a one-letter name",
            [&] { return ErrorOf(BindReply(other, guest, Coded("a@velo.com"), Coded("pass"))); },
            Refusal::kBadUserName},
           {"bind a password of invalid UTF-8",
            [&] { return ErrorOf(BindReply(other, guest, Coded("newhero@velo.com"), Coded("pa\xc3ss"))); },
            Refusal::kBadPassword},
       }) {
    EXPECT_EQ(c.send(), c.code) << c.what;
  }
  EXPECT_EQ(server.GetPlayer(guest)->username, "");
  EXPECT_EQ(server.GetPlayer(taken)->username, Coded("taken@velo.com"));
  EXPECT_FALSE(server.GetPlayer(guest + 1));  // no account was made
  // The session survived the refused account login.
  EXPECT_EQ(Bind(other, guest, Coded("newhero@velo.com"), Coded("pass")).RetCode(), 0);
}

// The data folder keeps hashes only, never the password, its encoding or a device's Uid; the device
// still logs in with its Uid after a restart.
TEST(AccountTest, TheDataFolderHoldsNoPassword) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("gameserver-account-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  const std::string encoded = Coded("secret123");  // the client's encoding of the password
  std::string uid;                                 // the device's proof of its login, kept as a hash only
  int64_t account = 0;
  {
    GameServer server(options);
    ServerTestClient client(server);
    const int64_t guest = client.Login().AccountId();
    const msg::SCLoginRet made =
        AccountLogin(client, kRegister, Coded("namer@velo.com"), encoded, std::to_string(guest));
    ASSERT_EQ(made.RetCode(), 0);
    uid = made.Uid();
    account = made.AccountId();
    ServerTestClient second(server);
    const int64_t other = second.Login().AccountId();
    ASSERT_EQ(Bind(second, other, Coded("binder@velo.com"), encoded).RetCode(), 0);
  }
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find(encoded), std::string::npos) << entry.path();
    EXPECT_EQ(content.find("secret123"), std::string::npos) << entry.path();
    EXPECT_EQ(content.find(uid), std::string::npos) << entry.path();
  }
  EXPECT_GT(files, 0);
  {
    GameServer server(options);
    ServerTestClient client(server);
    EXPECT_EQ(ServerTestClient::Parse<msg::SCLoginRet>(GameLogin(client, account, uid)).AccountId(), account);
    EXPECT_EQ(AccountLogin(client, kAccountLogin, Coded("namer@velo.com"), encoded).RetCode(), 0);
  }
  std::filesystem::remove_all(data);
}

}  // namespace

namespace {

// A name of so many characters of three bytes each.
std::string Wide(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i) text += "\xE5\xA4\xA9";  // U+5929
  return text;
}

// A new player's name and a rename: one character past the bound is refused before anything is
// stored; the bound itself is taken.
TEST(AccountTest, ANameOverItsBoundIsRefusedAndOneAtItTaken) {
  GameServer server(TestOptions());
  ServerTestClient client(server);
  const int64_t id = client.Login().AccountId();
  const auto named = [&](const std::string& name) {
    msg::CSAskUserData ask;
    ask.SetIsNewUser(1);
    ask.SetUserName(name);
    ask.SetCardTempletId(1001);
    return client.Send(ID::CSAskUserData, ask);
  };
  const auto renamed = [&](const std::string& name) {
    msg::CSChangeName rename;
    rename.SetPlayer_guid(static_cast<int32_t>(id));
    rename.SetName(name);
    return client.Send(ID::CSChangeName, rename);
  };
  EXPECT_EQ(ErrorOf(named(Wide(base::Limits::kNameChars + 1))), Refusal::kNameTooLong);
  EXPECT_TRUE(server.GetPlayer(id)->name.empty());
  EXPECT_TRUE(server.GetPlayer(id)->cards.empty());
  EXPECT_EQ(ErrorOf(named(Wide(base::Limits::kNameChars))), -1);
  EXPECT_EQ(server.GetPlayer(id)->name, Wide(base::Limits::kNameChars));

  EXPECT_EQ(ErrorOf(renamed(std::string(base::Limits::kNameChars + 1, 'x'))), Refusal::kNameTooLong);
  EXPECT_EQ(server.GetPlayer(id)->name, Wide(base::Limits::kNameChars));
  EXPECT_EQ(ServerTestClient::Parse<msg::SCChangeName>(renamed(std::string(base::Limits::kNameChars, 'x'))).Type(), 1);
  EXPECT_EQ(server.GetPlayer(id)->name, std::string(base::Limits::kNameChars, 'x'));
}

}  // namespace
