/*
 * Checks the login text encoding, the name and password rules, the saved account list, the guest
 * ids and proofs kept per server, and the account windows. The encoding and rule tests are plain
 * tables of input and expected result. The others run in a test world with one manager, and
 * PlayerPrefs is the state they share with it: a test plants keys or logs accounts in, then reads
 * the result through the manager or straight from the keys. Order matters there: saved keys must
 * be in place before initAccount loads them, and a server must be chosen before its guest or proof
 * is asked for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "player/AccountPrefKeys.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountInfo.h"
#include "player/login/AccountManager.h"
#include "player/login/SplashController.h"
#include "protocol/messages/SCLoginRet.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetPrefKeys.h"

namespace {

using eng::PlayerPrefs;
using Games::CharacterLogic::AccountInfo;

// The guest id key of the server the client logs in to now.
std::string GuestKey() { return AccountManager::GuestIdKeyOf(AccountManager::CurrentServer()); }

// Each call makes a new record, so two logins with one name pass different objects and cannot be
// matched by pointer.
std::shared_ptr<AccountInfo> Account(const std::string& name, int64_t id) {
  return std::make_shared<AccountInfo>(name, id);
}

// The (name, id) pairs saved in the recent-list slots, from slot 0 up to the first empty one.
std::vector<std::pair<std::string, std::string>> SavedSlots() {
  std::vector<std::pair<std::string, std::string>> out;
  // Only the name key decides where the list ends. Slots beyond a gap are not returned, so tests
  // that leave gaps check the keys themselves.
  for (int i = 0; PlayerPrefs::HasKey(AccountManager::NameKey(i)); ++i) {
    out.emplace_back(PlayerPrefs::GetString(AccountManager::NameKey(i)),
                     PlayerPrefs::GetString(AccountManager::IdKey(i)));
  }
  return out;
}

TEST(AccountInfoTest, LoginEncodingIsBase64Twice) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"", ""},
      {"a", "WVE9PQ=="},                             // "a" -> "YQ==" -> "WVE9PQ=="
      {"player1", "Y0d4aGVXVnlNUT09"},               // -> "cGxheWVyMQ=="
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "NUwyZzVhVzk="},  // UTF-8 bytes, -> "5L2g5aW9"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountInfo::Base64Encode(c.text), c.encoded) << c.text;
    // The decoder returns an optional, so a refused decode fails here as well as a wrong text.
    // Empty input must give an empty string, not a refusal.
    EXPECT_EQ(AccountInfo::Base64Decode(c.encoded), c.text) << c.encoded;
  }
}

TEST(AccountInfoTest, DecodeRefusesTextNotInTheEncoding) {
  // In order: a length that is no multiple of four; text encoded only once, whose first decode
  // gives "a", itself not valid base64; characters outside the alphabet; three padding signs;
  // padding in the middle of a group.
  for (const char* bad : {"abc", "YQ==", "@@@@", "WVE9P===", "WV=9PQ=="}) {
    EXPECT_FALSE(AccountInfo::Base64Decode(bad).has_value()) << bad;
  }
}

TEST(AccountManagerTest, UserNameChecks) {
  // The rows give the codes their meaning: 0 accepted, 1 empty, 2 fewer than five UTF-16 units
  // before the last "@", 3 more than 16 units there or more than 64 in the whole name, 4 a
  // character not allowed, capitals among them. With 58 letters after "abcde@" the whole is 64 and
  // passes; with 59 it is 65 and gives 3. Length comes before characters: the last row holds a
  // refused character too, yet gives 2.
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      // The whole name, its domain with it, has at most 64 characters.
      {"abcde@" + std::string(58, 'x'), 0},
      {"abcde@" + std::string(59, 'x'), 3},
      {"", 1},
      {"abcd", 2},
      {"abcde", 0},
      {"ab_c9", 0},
      {"ABCDE", 4},
      {"abcde-", 4},
      {"abcdefghijklmnopq", 3},
      {"abcdefghijklmnop", 0},
      {"abcde@example-domain.com", 0},
      {"abc@averyveryverylongdomain.com", 2},
      {"ab@cd@efghi", 4},   // judged by the part before the last "@", which holds one
      {"\xC3\xA9tude", 4},  // five UTF-16 units, one not allowed
      {"\xC3\xA9tud", 2},   // four units, though five bytes
  };
  for (const Case& c : cases) EXPECT_EQ(AccountManager::CheckUsername(c.text), c.expected) << c.text;
}

TEST(AccountManagerTest, PasswordChecks) {
  // The same codes as for names, but with a length of 4 to 16 units, and capitals pass. Spaces,
  // commas, both quote marks and non-ASCII characters give 4. The last row is two units in six
  // bytes, so a check that counted bytes would return 4 instead of 2.
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 1},
      {"abc", 2},
      {"abcd", 0},
      {"Abcdefgh12345678", 0},
      {"Abcdefgh123456789", 3},
      {"ab cd", 4},
      {"ab,cd", 4},
      {"ab'cd", 4},
      {"ab\"cd", 4},
      {"abc\xC3\xA9", 4},
      // Six CJK characters: 18 bytes but six units, so the length passes and the characters fail.
      {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD", 4},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(AccountManager::CheckPassword(c.text), c.expected) << c.text;
}

class AccountManagerWorld : public ::testing::Test {
 protected:
  // Declared before manager, so it is constructed first and destroyed last: get_Instance runs when
  // the world already exists.
  eng::test::World world;
  eng::Ref<AccountManager> manager = AccountManager::get_Instance();
};

TEST_F(AccountManagerWorld, FiveLoginsKeepTheLastFourNewestFirst) {
  // Gives the ids 101 to 105. The fifth login pushes user1 out of the four slots.
  for (int i = 1; i <= 5; ++i) manager->SetCurAccount(Account("user" + std::to_string(i), 100 + i));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"user5", "105"}, {"user4", "104"}, {"user3", "103"}, {"user2", "102"}};
  EXPECT_EQ(SavedSlots(), expected);
  ASSERT_EQ(manager->AccountList.size(), 4u);
  // After a login the slots are renumbered, so each record's listIndex equals its place in the
  // list.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->AccountList[i]->listIndex, i);
  // The newest is the current record itself, not a copy of it.
  EXPECT_EQ(manager->AccountList[0], manager->CurAccount());
  EXPECT_EQ(manager->CurAccount()->listIndex, 0);
  // Index -1 addresses the keys of the current account, which are kept apart from the slots 0 to
  // 3.
  EXPECT_EQ(PlayerPrefs::GetString(AccountManager::IdKey(-1)), "105");
  EXPECT_EQ(manager->GetLoginAccountID(), "105");
}

TEST_F(AccountManagerWorld, ReusedAccountMovesToTheFrontWithItsNewId) {
  for (int i = 1; i <= 4; ++i) manager->SetCurAccount(Account("user" + std::to_string(i), i));
  // Slots now: user4, user3, user2, user1. Log in again with slot 2.
  manager->SetCurAccount(Account("user2", 22));

  // user2 leaves slot 2, so user4 and user3 each move down by one and user1 stays in slot 3. The
  // ids 2 and 22 differ, so the match has to go by name, and the new id replaces the old one
  // without leaving a second user2.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"user2", "22"}, {"user4", "4"}, {"user3", "3"}, {"user1", "1"}};
  EXPECT_EQ(SavedSlots(), expected);
}

TEST_F(AccountManagerWorld, LoadingReadsGuestCurrentAndSlotsAndDropsBadOnes) {
  // The guest's key depends on the current server, so it is built by GuestKey and not written out
  // here.
  PlayerPrefs::SetString(GuestKey(), "900");
  PlayerPrefs::SetString(AccountManager::IdKey(-1), "7");
  PlayerPrefs::SetString(AccountManager::NameKey(-1), "cur");
  PlayerPrefs::SetString(AccountManager::IdKey(0), "7");
  PlayerPrefs::SetString(AccountManager::NameKey(0), "cur");
  PlayerPrefs::SetString(AccountManager::IdKey(1), "12x");  // not decimal: skipped
  PlayerPrefs::SetString(AccountManager::NameKey(1), "bad");
  PlayerPrefs::SetString(AccountManager::IdKey(2), "3");
  PlayerPrefs::SetString(AccountManager::NameKey(2), "");  // empty name: removed
  PlayerPrefs::SetString(AccountManager::IdKey(3), "-5");
  PlayerPrefs::SetString(AccountManager::NameKey(3), "last");

  // A slot that is present but bad is passed over without ending the load: slots 1 and 2 are
  // dropped and slot 3 is still read. Its id "-5" shows that a leading minus is valid.
  manager->initAccount();

  ASSERT_TRUE(manager->VisitorAccount);
  EXPECT_EQ(manager->VisitorAccount->accountId, 900);
  ASSERT_TRUE(manager->CurAccount());
  EXPECT_EQ(manager->CurAccount()->name, "cur");
  EXPECT_EQ(manager->CurAccount()->accountId, 7);
  ASSERT_EQ(manager->AccountList.size(), 2u);
  EXPECT_EQ(manager->AccountList[0]->name, "cur");
  EXPECT_EQ(manager->AccountList[1]->name, "last");
  EXPECT_EQ(manager->AccountList[1]->accountId, -5);
  // Loading keeps the slot number: this record is second in the list, yet its listIndex is still
  // 3.
  EXPECT_EQ(manager->AccountList[1]->listIndex, 3);
  // Both keys of a bad slot go, even where only the id or only the name was wrong.
  for (int slot : {1, 2}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(AccountManager::IdKey(slot))) << slot;
    EXPECT_FALSE(PlayerPrefs::HasKey(AccountManager::NameKey(slot))) << slot;
  }
}

TEST_F(AccountManagerWorld, LoadingStopsAtTheFirstMissingSlot) {
  PlayerPrefs::SetString(AccountManager::IdKey(0), "1");
  PlayerPrefs::SetString(AccountManager::NameKey(0), "first");
  // Slot 1 has no keys at all, which ends the list. This good entry in slot 2 is therefore not
  // loaded, unlike one that follows a damaged slot.
  PlayerPrefs::SetString(AccountManager::IdKey(2), "3");
  PlayerPrefs::SetString(AccountManager::NameKey(2), "third");
  manager->initAccount();
  ASSERT_EQ(manager->AccountList.size(), 1u);
  EXPECT_EQ(manager->AccountList[0]->name, "first");
}

TEST_F(AccountManagerWorld, LogoutFallsBackToTheGuestAndKeepsTheList) {
  PlayerPrefs::SetString(GuestKey(), "55");
  manager->SetCurAccount(Account("maker", 8));
  // A current account wins over the guest, so the answer is 8 although guest 55 is saved.
  EXPECT_EQ(manager->GetLoginAccountID(), "8");

  // Null means logout: the current account's keys are deleted, but its slot stays, so the player
  // can still pick it from the list.
  manager->SetCurAccount(nullptr);
  EXPECT_EQ(manager->GetLoginAccountID(), "55");
  EXPECT_FALSE(PlayerPrefs::HasKey(AccountManager::IdKey(-1)));
  EXPECT_EQ(SavedSlots().size(), 1u);

  PlayerPrefs::DeleteKey(GuestKey());
  EXPECT_EQ(manager->GetLoginAccountID(), "");
  // An id that is not a number is never sent.
  for (const char* damaged : {"55\r", "5x5", "+"}) {
    // The whole text must be a number: a trailing carriage return, a letter between digits and a
    // sign without digits each give an empty id, not the part that could be read.
    PlayerPrefs::SetString(GuestKey(), damaged);
    EXPECT_EQ(manager->GetLoginAccountID(), "") << damaged;
  }
}

TEST_F(AccountManagerWorld, ClearingForgetsGuestCurrentAndTheSlotsUpToTheFirstGap) {
  PlayerPrefs::SetString(GuestKey(), "55");
  manager->SetCurAccount(Account("one", 1));
  manager->SetCurAccount(Account("two", 2));
  // The two logins fill slots 0 and 1, so clearing walks over those and stops at slot 2. This key
  // shows that it does not go further.
  PlayerPrefs::SetString(AccountManager::IdKey(3), "3");  // beyond a gap at slot 2
  manager->ClearAllAccount();
  for (const std::string& key : {GuestKey(), AccountManager::IdKey(-1), AccountManager::NameKey(-1),
                                 AccountManager::IdKey(0), AccountManager::NameKey(0), AccountManager::IdKey(1)}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  EXPECT_TRUE(PlayerPrefs::HasKey(AccountManager::IdKey(3)));
}

TEST_F(AccountManagerWorld, AccountsSwitchedOffDoNothing) {
  // The switch is static, so it must be off before the first call on the manager below.
  AccountManager::enableAccount = false;
  PlayerPrefs::SetString(GuestKey(), "55");
  PlayerPrefs::SetString(AccountManager::IdKey(0), "1");
  PlayerPrefs::SetString(AccountManager::NameKey(0), "first");
  // The prefab exists here, so an empty curAccountUI proves that the switch stopped the window and
  // not that its prefab was missing.
  eng::Prefabs::Override(std::string(AccountManager::CurAccountUIPrefab),
                         [](eng::PrefabBuilder& b) { b.Root("VeloAccounts"); });

  manager->initAccount();
  manager->ShowCurAccountUI();
  manager->AddAcount(Account("other", 2));

  EXPECT_TRUE(manager->AccountList.empty());
  EXPECT_FALSE(manager->curAccountUI);
  // The guest id is still read from its key while accounts are off; only the list, its saving and
  // the windows are stopped.
  EXPECT_EQ(manager->GetLoginAccountID(), "55");
  EXPECT_EQ(PlayerPrefs::GetString(AccountManager::NameKey(0)), "first");
}

TEST_F(AccountManagerWorld, LoginReplyWithAMakerAccountMakesItCurrent) {
  kelgame::message::SCLoginRet login;
  login.SetAccountId(31);
  login.SetUid("u-31");
  login.SetUsername("fromReply");
  // The test hands the reply to the player object only, so SetLoginData itself has to pass the
  // account on to the manager.
  Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->SetLoginData(login);
  ASSERT_TRUE(manager->CurAccount());
  EXPECT_EQ(manager->CurAccount()->name, "fromReply");
  EXPECT_EQ(PlayerPrefs::GetString(AccountManager::IdKey(-1)), "31");
}

// The login screen chooses a list row, as its server pop-up does.
void Choose(int32_t id, const std::string& address) {
  // The address goes to two places, the HTTP client and the manager's chosen row, so that both
  // name the same server before a test asks for ids or proofs.
  card_net::HTTPClientAPI::serverUri = address;
  AccountManager::ChooseServer(id, address);
}

TEST_F(AccountManagerWorld, EachServerOfTheListHasItsOwnGuestAndGetsOnlyItsOwnProofs) {
  // A server is named by its list id, "@" and the host in lower case; scheme, port and path are
  // left out, and an address without a scheme works too. An IPv6 host keeps its brackets, so the
  // colons inside them must not be taken for the start of a port.
  struct Identity {
    int32_t id;
    const char* address;
    const char* server;
  } identities[] = {
      {1, "http://Game.Example:8080/game", "1@game.example"},
      {1, "https://game.example/other", "1@game.example"},  // port and path may change
      {2, "http://game.example:8080/game", "2@game.example"},
      {1, "http://[::1]:8080/game", "1@[::1]"},
      {0, "game.example/game", "0@game.example"},
  };
  for (const Identity& i : identities) EXPECT_EQ(AccountManager::ServerOf(i.id, i.address), i.server) << i.address;

  const std::string a = "http://a.example:9000/game";
  const std::string b = "http://b.example:9000/game";
  Choose(1, a);
  AccountManager::KeepGuest(AccountManager::CurrentServer(), 10, "proof-a");
  // KeepLoginUid takes no argument: the Uid it ties to the chosen server is the one under this
  // key.
  PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, "uid-a");
  AccountManager::KeepLoginUid();

  // Another server, and a row that gives server A's id to another machine: neither reads, sends
  // or changes A's guest, and neither gets A's proofs.
  for (const auto& [id, address] : {std::pair{2, b}, std::pair{1, std::string("http://b.example:9000/game")}}) {
    Choose(id, address);
    EXPECT_EQ(manager->GetLoginAccountID(), "") << id;
    // An empty id stands for a login without an account yet, which must get a key of its own,
    // different from server A's.
    const std::string key = AccountManager::LoginProof("");
    EXPECT_FALSE(key.empty());
    EXPECT_NE(key, "proof-a");
    EXPECT_EQ(AccountManager::LoginProof("10"), "") << id;
    // The two rounds keep guests 22 and 21 and then set them aside. The checks after the loop show
    // that server A's guest 10 came through both untouched.
    AccountManager::KeepGuest(AccountManager::LoginServer(), 20 + id, key);
    EXPECT_EQ(AccountManager::LoginServer(), AccountManager::ServerOf(id, address));
    manager->SetGuestAside(AccountManager::LoginServer());
  }
  Choose(1, "https://A.example/game");
  EXPECT_EQ(manager->GetLoginAccountID(), "10");
  EXPECT_EQ(AccountManager::LoginProof("10"), "proof-a");
  manager->SetCurAccount(Account("maker", 77));
  // A maker account is proved by the Uid of its last login, a guest by the key kept with it.
  EXPECT_EQ(AccountManager::LoginProof("77"), "uid-a");
  Choose(2, b);
  EXPECT_EQ(AccountManager::LoginProof("77"), "");  // the maker account's Uid is A's
}

// A file an older build saved: one guest under the bare keys, and the address of the last login
// that build sent.
TEST_F(AccountManagerWorld, AnOlderFileKeepsItsGuestForTheServerItWasLastUsedWith) {
  using Rows = std::vector<std::pair<int32_t, std::string>>;
  const std::string a = "http://a.example:9000/game";
  // The old guest goes to the row whose address equals the last one used; failing that, to the
  // first row with the same host. In the second case no row has port 9000, so row 4 on port 9100
  // gets it, not row 5. Without a last address no row may claim it.
  struct Case {
    const char* name;
    const char* lastAddress;  // null: that build named none
    const char* proof;        // null: older still, the last Uid was the guest's key
    Rows rows;
    std::string owner;  // the server that gets the guest; empty: kept aside
  } cases[] = {
      {"its own row", "http://a.example:9000/game", "key", {{1, "http://b.example/game"}, {2, a}}, "2@a.example"},
      {"the first row of its host",
       "http://a.example:9000/game",
       "key",
       {{3, "http://b.example/game"}, {4, "http://a.example:9100/game"}, {5, "http://a.example:9200/game"}},
       "4@a.example"},
      {"a guest whose key was its Uid", "http://a.example:9000/game", nullptr, {{2, a}}, "2@a.example"},
      {"no server named", nullptr, "key", {{2, a}}, ""},
  };
  for (const Case& c : cases) {
    // The cases share one world and one manager, so each must start from empty prefs.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestAccountIdKey), "10");
    if (c.proof) PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestProofKey), c.proof);
    PlayerPrefs::SetString(card_net::NetPrefKeys::LastUidKey, "uid");
    if (c.lastAddress) PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), c.lastAddress);
    // Has to run while the old address is still saved, because this is where it is recorded for
    // the later match against the rows.
    manager->initAccount();
    // A login of this build to another server changes the last address: the record of the old
    // one holds.
    PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), "http://b.example/game");
    AccountManager::ServersListed(c.rows);
    for (const auto& [id, address] : c.rows) {
      const std::string server = AccountManager::ServerOf(id, address);
      // Checks the rows that lose as well as the one that wins: a guest handed to two servers
      // would fail here.
      EXPECT_EQ(AccountManager::GuestIdOf(server), server == c.owner ? "10" : "") << c.name << " " << server;
      if (server == c.owner) {
        EXPECT_EQ(AccountManager::GuestProofOf(server), c.proof ? c.proof : "uid") << c.name;
      }
    }
    // The last Uid follows the guest to the same server, and its server stays empty when no owner
    // was found.
    EXPECT_EQ(PlayerPrefs::GetString(std::string(AccountPrefKeys::LastUidServerKey)), c.owner) << c.name;
    using Aside = std::vector<std::pair<std::string, std::string>>;
    // The literal "key" fits because the only case without an owner has that proof. A new case
    // without an owner needs its own proof here.
    const Aside aside = c.owner.empty() ? Aside{{"10", "key"}} : Aside{};
    EXPECT_EQ(AccountManager::GuestsAside(""), aside) << c.name;
  }

  // No row of its host: the first login to a server of that host opens it.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestAccountIdKey), "10");
  PlayerPrefs::SetString(std::string(AccountPrefKeys::GuestProofKey), "key");
  PlayerPrefs::SetString(std::string(SplashController::LastServerAddressKey), a);
  manager->initAccount();
  AccountManager::ServersListed({{1, "http://b.example/game"}});
  // The recorded host is a.example, so a login to b must neither get the guest nor use it up. The
  // later choice has id 0, which is in no row: the host alone decides.
  Choose(1, "http://b.example/game");
  EXPECT_EQ(manager->GetLoginAccountID(), "");
  Choose(0, "http://a.example/game");
  EXPECT_EQ(manager->GetLoginAccountID(), "10");
  EXPECT_EQ(AccountManager::LoginProof("10"), "key");
  // Once the guest has moved, the bare keys must be gone, so that it cannot be handed out from
  // them a second time.
  for (const auto& key :
       {AccountPrefKeys::GuestAccountIdKey, AccountPrefKeys::GuestProofKey, AccountPrefKeys::OldKeysAddressKey})
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string(key))) << key;
}

TEST_F(AccountManagerWorld, WindowsLoadUnderTheCameraAndGoWhenTheGameStarts) {
  auto camera = eng::GameObject::Create("Camera");
  // The windows are attached to the camera that carries this tag, which the parent check below
  // relies on.
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
  for (auto path : {AccountManager::LoginUIPrefab, AccountManager::CurAccountUIPrefab}) {
    eng::Prefabs::Override(std::string(path), [](eng::PrefabBuilder& b) { b.Root("Window"); });
  }

  manager->ShowLoginUI();
  manager->ShowCurAccountUI();
  ASSERT_TRUE(manager->loginUI);
  ASSERT_TRUE(manager->curAccountUI);
  EXPECT_EQ(manager->loginUI->transform()->parent().get(), camera->transform().get());
  EXPECT_EQ(manager->loginUI->transform()->localPosition().z, -60.0f);
  EXPECT_EQ(manager->curAccountUI->transform()->localPosition().z, -20.0f);

  // Hiding only deactivates the window; the manager keeps its reference, so the next show can
  // reuse it.
  manager->HideLoginUI();
  EXPECT_FALSE(manager->loginUI->activeSelf());
  const auto first = manager->loginUI;
  manager->ShowLoginUI();
  EXPECT_EQ(manager->loginUI.get(), first.get());  // shown again, not loaded twice
  EXPECT_TRUE(manager->loginUI->activeSelf());

  // Copied because OnEnterGame empties the manager's own fields, after which the old windows could
  // not be reached.
  const auto panel = manager->curAccountUI;
  manager->OnEnterGame();
  EXPECT_TRUE(manager->IsInGame);
  EXPECT_FALSE(manager->loginUI);
  EXPECT_FALSE(manager->curAccountUI);
  // The fields are empty at once, but the objects themselves are checked only after a step. A
  // reference tests false once its object is destroyed.
  world.Step();
  EXPECT_FALSE(panel);
  EXPECT_FALSE(first);
}

TEST_F(AccountManagerWorld, MissingWindowPrefabIsRetriedOnTheNextCall) {
  // No prefab is set up yet, so the call must log one warning and leave registerUI empty. The
  // failure must not be remembered, or the second call below would not load the window.
  manager->ShowRegisterUI();
  EXPECT_FALSE(manager->registerUI);
  EXPECT_EQ(world.CountLog(eng::LogType::Warning, "Account window missing"), 1u);

  eng::Prefabs::Override(std::string(AccountManager::RegisterUIPrefab),
                         [](eng::PrefabBuilder& b) { b.Root("VeloRegister"); });
  manager->ShowRegisterUI();
  EXPECT_TRUE(manager->registerUI);
}

// Records the user name the login form is given.
class NameSink : public eng::Script<NameSink> {
 public:
  // Messages are found by their text, so this string must match the name that is sent, not just
  // the method.
  static void Messages(eng::MessageTable<NameSink>& t) { t.On("setUserName", &NameSink::setUserName); }
  void setUserName(std::string name) { received = std::move(name); }
  std::string received;
};

TEST_F(AccountManagerWorld, WebRegistrationHandsTheNewNameToTheLoginForm) {
  for (auto path : {AccountManager::LoginUIPrefab, AccountManager::RegisterUIPrefab}) {
    // Both windows get a sink, but the name is read from the login form's only.
    eng::Prefabs::Override(std::string(path), [](eng::PrefabBuilder& b) { b.Root("Form")->AddComponent<NameSink>(); });
  }
  manager->ShowRegisterUI();
  ASSERT_TRUE(manager->registerUI);

  // The native web view addresses the object by name.
  eng::GameObject::Find(AccountManager::ObjectName)->SendMessage("otherRegFinish", std::string("newuser"));
  // One message does three things: it hides the registration window, loads the login form, which
  // was not shown before, and gives it the name. The name can only arrive if it is sent after the
  // form exists.
  EXPECT_FALSE(manager->registerUI->activeSelf());
  ASSERT_TRUE(manager->loginUI);
  EXPECT_TRUE(manager->loginUI->activeSelf());
  EXPECT_EQ(manager->loginUI->GetComponent<NameSink>()->received, "newuser");
}

TEST_F(AccountManagerWorld, EachSceneGetsItsOwnManagerNamedForTheWebView) {
  // Outside callers find the manager by this object name, as the registration test does, so
  // changing it would cut them off.
  EXPECT_EQ(manager->gameObject()->name(), "AccountManager");
  EXPECT_EQ(AccountManager::get_Instance().get(), manager.get());
  eng::Object::Destroy(manager->gameObject());
  // The step lets the destruction take effect. After it get_Instance must build a new manager and
  // not return the dead one.
  world.Step();
  const auto next = AccountManager::get_Instance();
  ASSERT_TRUE(next);
  EXPECT_NE(next.get(), manager.get());
}

}  // namespace
