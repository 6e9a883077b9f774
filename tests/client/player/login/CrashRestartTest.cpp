#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameServer.h"
#include "LoginWorld.h"
#include "TestFiles.h"
#include "base/SafeFileCalls.h"
#include "core/GlobalSave.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "http/HttpClient.h"
#include "player/login/AccountManager.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace msg = kelgame::message;

constexpr int32_t kCSLogin = 20002;
constexpr int32_t kCSAskUserData = 20004;
// How the first run finds the server and its data folder.
constexpr const char* kServerVariable = "CRASH_RESTART_SERVER";
constexpr const char* kDataVariable = "CRASH_RESTART_DATA";
// How a first run that was not killed ended.
constexpr int kNoLogin = 3;
constexpr int kNoGuestId = 4;

ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

// The login scene on a data folder that outlives the game, against the local game server.
class Game {
 public:
  Game(const std::string& serverBaseUrl, const fs::path& data) : world(serverBaseUrl, data) {
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
    });
    world.Boot(SceneNames::LoginScene);
  }
  bool StepUntil(const std::function<bool()>& pred, float seconds) { return world.StepUntil(pred, seconds); }
  // Waits for the server list, then taps the login button.
  bool PressLogin() {
    auto splash = [] { return eng::Object::FindObjectOfType<SplashController>(); };
    if (!StepUntil([&] { return splash() && !splash()->GetComponent<ServerListDownloader>()->enabled(); }, 5.0f))
      return false;
    return world.Tap(splash()->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject());
  }
  // The local server, as its list names it.
  static std::string Server() { return AccountManager::ServerOf(GameServer::ServerListId, "http://127.0.0.1"); }
  static bool HasGuestId() { return !AccountManager::GuestIdOf(Server()).empty(); }
  bool Settled() {
    return StepUntil([] { return !card_net::NetworkSender::Instance().busy.load(); }, 10.0f);
  }

  LoginWorld world;
};

std::vector<std::string> LoginAccountIds(const GameServer& server) {
  std::vector<std::string> ids;
  for (const auto& r : server.Requests()) {
    if (r.messageId != kCSLogin) continue;
    msg::CSLogin login;
    login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    ids.push_back(login.AccountId());
  }
  return ids;
}

class CrashRestartTest : public ::testing::Test {
 protected:
  CrashRestartTest() : server(Options()) {
    data = fs::temp_directory_path() / ("crash-restart-" + std::to_string(::getpid()));
    fs::remove_all(data);
  }
  ~CrashRestartTest() override { fs::remove_all(data); }

  std::vector<std::string> LoginAccountIds() const { return ::LoginAccountIds(server); }

  GameServer server;
  fs::path data;
};

// The first run of the test below, in a process of its own (started by it, never on its own):
// the game up to the frame after the one that applied the login reply, then killed with no quit
// and no teardown.
TEST(CrashRestartFirstRun, DISABLED_KilledAfterTheLoginReply) {
  const char* base = std::getenv(kServerVariable);
  const char* data = std::getenv(kDataVariable);
  ASSERT_TRUE(base && data);
  Game game(base, data);
  if (!game.PressLogin()) std::_Exit(kNoLogin);
  if (game.StepUntil(&Game::HasGuestId, 10.0f)) ::kill(::getpid(), SIGKILL);
  std::_Exit(kNoGuestId);
}

TEST_F(CrashRestartTest, AGameKilledRightAfterTheLoginReplyLogsInAsTheSameGuestNextTime) {
  const std::string serverSetting = std::string(kServerVariable) + "=" + server.BaseUrl();
  const std::string dataSetting = std::string(kDataVariable) + "=" + data.string();
  std::vector<std::string> environment{serverSetting, dataSetting};
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=CrashRestartFirstRun.*",
              disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 3000) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the first run did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the first run was not killed after its login: status " << status;
  ASSERT_EQ(LoginAccountIds(), std::vector<std::string>{""});  // a new guest

  Game game(server.BaseUrl(), data);
  EXPECT_EQ(AccountManager::GuestIdOf(Game::Server()), "10001");
  ASSERT_TRUE(game.PressLogin());
  ASSERT_TRUE(game.StepUntil([&] { return LoginAccountIds().size() == 2; }, 10.0f));
  EXPECT_EQ(LoginAccountIds()[1], "10001");
}

// A disk that takes no file: every write of the safe write fails as on a full disk.
base::SafeFileCalls DiskFull() {
  base::SafeFileCalls calls = base::SafeFileCalls::System();
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  return calls;
}

// A first start on a device whose saves fail: the player is told, before the game is entered,
// that this device cannot keep the account, and each OK tries again; once a save holds, the same
// guest goes on, at this start or the next.
class FullDiskFirstStartTest : public CrashRestartTest {
 protected:
  ~FullDiskFirstStartTest() override { base::SetSafeFileCallsForTests(base::SafeFileCalls::System()); }
  static std::string CannotKeep() {
    return QvGame::Table::TableManager::GetPopupByID(SplashController::kCannotKeepAccountPopup)->get_Content();
  }
  static bool InGame() { return AccountManager::get_Instance()->IsInGame; }
  std::vector<std::string> LoginUids() const {
    std::vector<std::string> uids;
    for (const auto& r : server.Requests()) {
      if (r.messageId != kCSLogin) continue;
      msg::CSLogin login;
      login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
      uids.push_back(login.Uid());
    }
    return uids;
  }
  size_t Asks() const {
    size_t n = 0;
    for (const auto& r : server.Requests()) n += r.messageId == kCSAskUserData;
    return n;
  }
  // The next start on what the disk holds: its login is that guest's, and the server made no
  // other.
  void ExpectTheSameGuestNextStart() {
    NewProcess();
    Game next(server.BaseUrl(), data);
    EXPECT_EQ(AccountManager::GuestIdOf(Game::Server()), "10001");
    const size_t logins = LoginAccountIds().size();
    ASSERT_TRUE(next.PressLogin());
    ASSERT_TRUE(next.StepUntil([&] { return LoginAccountIds().size() == logins + 1; }, 10.0f));
    ASSERT_TRUE(next.Settled());
    EXPECT_EQ(LoginAccountIds().back(), "10001");
    EXPECT_FALSE(server.GetPlayer(10002));
  }
  static void NewProcess() {
    http::HttpClient::WaitForAll();
    card_net::NetworkSender::ResetForTests();
  }
};

TEST_F(FullDiskFirstStartTest, TheFirstLoginWaitsForASaveThatHoldsAndTheSameGuestGoesOn) {
  {
    base::SetSafeFileCallsForTests(DiskFull());
    Game game(server.BaseUrl(), data);
    game.world.ExpectLog(eng::LogType::Error, "cannot write the temporary file");
    game.world.ExpectLog(eng::LogType::Error, "first launch not saved");
    game.world.ExpectLog(eng::LogType::Error, "the account keys could not be saved");
    ASSERT_TRUE(game.PressLogin());
    // Told before anything is sent, again at each OK while the disk stays full.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ASSERT_TRUE(game.StepUntil([] { return LoginWorld::OpenBoxText() == CannotKeep(); }, 5.0f)) << attempt;
      game.world.Steps(8);
      EXPECT_TRUE(LoginAccountIds().empty());
      if (attempt == 0) {
        ASSERT_TRUE(game.world.Tap(BoxManager::getYesButton()));
      }
    }
    base::SetSafeFileCallsForTests(base::SafeFileCalls::System());
    ASSERT_TRUE(game.world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(game.StepUntil(&FullDiskFirstStartTest::InGame, 10.0f));
    ASSERT_EQ(LoginAccountIds(), std::vector<std::string>{""});
    EXPECT_EQ(AccountManager::GuestProofOf(Game::Server()), LoginUids().front());
  }
  ExpectTheSameGuestNextStart();
}

TEST_F(FullDiskFirstStartTest, ADiskThatFillsWhileTheFirstLoginIsAnsweredStopsTheGameBeforeItIsEntered) {
  {
    Game game(server.BaseUrl(), data);
    game.world.ExpectLog(eng::LogType::Error, "cannot write the temporary file");
    game.world.ExpectLog(eng::LogType::Error, "the account keys could not be saved");
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil([] { return card_net::NetworkSender::Instance().busy.load(); }, 5.0f));
    base::SetSafeFileCallsForTests(DiskFull());
    ASSERT_TRUE(game.StepUntil([] { return LoginWorld::OpenBoxText() == CannotKeep(); }, 10.0f));
    game.world.Steps(8);
    EXPECT_FALSE(InGame());
    EXPECT_EQ(Asks(), 0u);
    // Killed here: the guest's id never reached the disk, its key did.
  }
  base::SetSafeFileCallsForTests(base::SafeFileCalls::System());
  NewProcess();
  {
    Game game(server.BaseUrl(), data);
    EXPECT_FALSE(Game::HasGuestId());
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil(&FullDiskFirstStartTest::InGame, 10.0f));
    // The first login sent again, with the same key: the guest it made, not a second one.
    ASSERT_EQ(LoginAccountIds(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(LoginUids()[1], LoginUids()[0]);
    EXPECT_EQ(AccountManager::GuestIdOf(Game::Server()), "10001");
  }
  ExpectTheSameGuestNextStart();
}

// A crash left a folder where the temporary preference file goes: the saves go around it, and the
// first start keeps its guest with no word of a device that cannot keep it.
TEST_F(FullDiskFirstStartTest, AFolderWhereTheTemporaryFileGoesHoldsNoSaveBack) {
  fs::create_directories(data / "prefs.txt.tmp" / "inside");
  {
    Game game(server.BaseUrl(), data);
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil([] { return InGame() || LoginWorld::OpenBoxText() == CannotKeep(); }, 10.0f));
    EXPECT_TRUE(InGame()) << LoginWorld::OpenBoxText();
    ASSERT_TRUE(game.Settled());
  }
  ExpectTheSameGuestNextStart();
}

// Damage a player's preference files meet, on a device whose game has a guest, a current maker
// account and orders pending, against a server that keeps its players in files.
class DamagedPreferencesTest : public ::testing::Test {
 protected:
  DamagedPreferencesTest() {
    root = fs::temp_directory_path() / ("damaged-prefs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    ServerOptions options = Options();
    options.dataDir = (root / "server").string();
    server = std::make_unique<GameServer>(options);
  }
  ~DamagedPreferencesTest() override {
    server.reset();
    fs::remove_all(root);
  }
  std::set<std::string> PlayerFiles() const {
    std::set<std::string> files;
    for (const auto& file : fs::directory_iterator(root / "server" / "players")) files.insert(file.path().filename());
    return files;
  }
  // A game of the last run may leave a request in flight: the next one starts with none.
  static void NewProcess() {
    http::HttpClient::WaitForAll();
    card_net::NetworkSender::ResetForTests();
  }

  fs::path root;
  fs::path client() const { return root / "client"; }
  std::unique_ptr<GameServer> server;
};

// The saved orders of the channels, each as one line of its fields.
std::vector<std::string> SavedOrders() {
  std::vector<std::string> out;
  for (const auto& channel :
       {GlobalSave::GetAppStoreOrders(), GlobalSave::GetIAppPayOrders(), GlobalSave::GetPPPayOrders()})
    for (const GlobalSave::SOrder& o : channel)
      out.push_back(o.orderId + "|" + o.productId + "|" + o.receipt + "|" + o.userId + "|" + std::to_string(o.goodsId) +
                    "|" + std::to_string(o.price) + "|" + std::to_string(o.zoneId) + "|" + std::to_string(o.payer));
  return out;
}

// The file's text with one byte of the key's line changed, which loses that line.
std::string WithLineDamaged(std::string text, const std::string& key) {
  const size_t at = text.find("\t" + key + "\t");
  if (at == std::string::npos) return {};
  text[at + key.size() + 2] ^= 0x01;
  return text;
}

TEST_F(DamagedPreferencesTest, TheNextStartLogsInAsTheSavedAccountOrSaysItCouldNotBeReadNeverANewGuestInSilence) {
  // The first run: a guest login, then a maker account made current and orders left pending.
  std::map<std::string, std::string> saved;
  std::vector<std::string> orders;
  int64_t maker = 0;
  int32_t serial = -1;
  std::string unreadable;
  {
    Game game(server->BaseUrl(), client());
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil(&Game::HasGuestId, 10.0f));
    ASSERT_TRUE(game.Settled());
    Player account = server->NewPlayer();
    account.username = AccountManager::AccountInfo::Base64Encode("ann_1");
    maker = server->PutPlayer(account);
    AccountManager::get_Instance()->SetCurAccount(
        std::make_shared<AccountManager::AccountInfo>(account.username, maker));
    ASSERT_TRUE(GlobalSave::SetAppStoreOrder("order-1", 3, "diamonds_60", "receipt", maker));
    ASSERT_TRUE(GlobalSave::SetAppStoreOrder("order-2", 1, "diamonds_6", "receipt-2", 10001));
    ASSERT_TRUE(GlobalSave::SetPPPayOrder(2, "102", "order-3", 30, "pp-user", 4, maker));
    // The serial the order id took is written by the order's own save.
    serial = GlobalSave::TakeOrderSerial();
    ASSERT_TRUE(GlobalSave::SetIAppPayOrder("order-4-" + std::to_string(serial), 6, "106", maker));
    for (const std::string& key : AccountManager::AccountKeys()) {
      if (eng::PlayerPrefs::HasKey(key)) saved[key] = eng::PlayerPrefs::GetString(key);
    }
    orders = SavedOrders();
    unreadable =
        QvGame::Table::TableManager::GetPopupByID(SplashController::kSavedAccountUnreadablePopup)->get_Content();
  }
  // The guest and its proof, the last login's two ids and the server of its Uid, the current
  // and the recent account.
  ASSERT_EQ(saved.size(), 9u);
  ASSERT_EQ(orders.size(), 4u);
  ASSERT_EQ(serial, 0);
  const fs::path mainFile = client() / "prefs.txt";
  const fs::path keptFile = client() / "prefs.kept.txt";
  const std::string main = ReadFile(mainFile);
  const std::string kept = ReadFile(keptFile);
  ASSERT_EQ(PlayerFiles().size(), 2u);
  // Every line of the account, of each saved order and the serial, in either copy.
  std::vector<std::string> keptLines;
  for (const auto& entry : saved) keptLines.push_back(entry.first);
  for (const std::string& key : GlobalSave::OrderKeys())
    if (main.find("\t" + key + "\t") != std::string::npos) keptLines.push_back(key);
  ASSERT_EQ(keptLines.size(), saved.size() + 4 * 8 + 1);

  struct Case {
    std::string name;
    std::function<void()> damage;
    bool told;  // both copies are damaged: the player is told
  };
  std::vector<Case> cases;
  for (size_t cut = 50; cut < main.size(); cut += 50)
    cases.push_back({"the main file cut at byte " + std::to_string(cut),
                     [&, cut] { WriteFile(mainFile, main.substr(0, cut)); }, false});
  for (const std::string& key : keptLines) {
    for (const fs::path* file : {&mainFile, &keptFile}) {
      const std::string changed = WithLineDamaged(*file == mainFile ? main : kept, key);
      ASSERT_FALSE(changed.empty()) << key << " is not in " << *file;
      cases.push_back({"a byte of " + key + " changed in " + file->filename().string(),
                       [&, file, changed] { WriteFile(*file, changed); }, false});
    }
  }
  cases.push_back({"the main file empty", [&] { WriteFile(mainFile, ""); }, false});
  cases.push_back({"the main file turned into a folder",
                   [&] {
                     fs::remove(mainFile);
                     fs::create_directories(mainFile / "inside");
                   },
                   false});
  cases.push_back({"the kept file cut", [&] { WriteFile(keptFile, kept.substr(0, kept.size() / 2)); }, false});
  cases.push_back({"both files cut after their first line",
                   [&] {
                     WriteFile(mainFile, main.substr(0, main.find('\n') + 1));
                     WriteFile(keptFile, kept.substr(0, kept.find('\n') + 1));
                   },
                   true});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(client());
    fs::create_directories(client());
    WriteFile(mainFile, main);
    WriteFile(keptFile, kept);
    c.damage();
    const size_t logins = LoginAccountIds(*server).size();
    const std::set<std::string> players = PlayerFiles();
    NewProcess();
    Game game(server->BaseUrl(), client());
    game.world.AllowErrors();
    ASSERT_TRUE(game.StepUntil(
        [&] {
          const auto splash = eng::Object::FindObjectOfType<SplashController>();
          return splash && !splash->GetComponent<ServerListDownloader>()->enabled();
        },
        5.0f));
    const bool told = LoginWorld::OpenBoxText() == unreadable;
    EXPECT_EQ(told, c.told);
    if (told) {
      ASSERT_TRUE(game.world.Tap(BoxManager::getYesButton()));
    } else {
      for (const auto& [key, value] : saved) EXPECT_EQ(eng::PlayerPrefs::GetString(key, "<none>"), value) << key;
      EXPECT_EQ(SavedOrders(), orders);
      EXPECT_EQ(eng::PlayerPrefs::GetInt(GlobalSave::OrderSerialKey, -1), serial);
    }
    EXPECT_FALSE(BoxManager::getCurrentBox());
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil([&] { return LoginAccountIds(*server).size() == logins + 1; }, 10.0f));
    ASSERT_TRUE(game.Settled());
    // A new account only for a player who was told first.
    if (!told) {
      EXPECT_EQ(LoginAccountIds(*server).back(), std::to_string(maker));
      EXPECT_EQ(PlayerFiles(), players);
    }
  }
}

// A guest whose proof neither copy holds: the next start says the saved account could not be read,
// the login goes only once the player has chosen, and the guest is kept.
TEST_F(DamagedPreferencesTest, AGuestWhoseProofNeitherCopyHoldsIsKeptUntilThePlayerChooses) {
  std::string guest;
  {
    Game game(server->BaseUrl(), client());
    ASSERT_TRUE(game.PressLogin());
    ASSERT_TRUE(game.StepUntil(&Game::HasGuestId, 10.0f));
    ASSERT_TRUE(game.Settled());
    guest = AccountManager::GuestIdOf(Game::Server());
  }
  for (const char* name : {"prefs.txt", "prefs.kept.txt"}) {
    const std::string damaged =
        WithLineDamaged(ReadFile(client() / name), AccountManager::GuestProofKeyOf(Game::Server()));
    ASSERT_FALSE(damaged.empty()) << name;
    WriteFile(client() / name, damaged);
  }
  const size_t logins = LoginAccountIds(*server).size();
  NewProcess();
  Game game(server->BaseUrl(), client());
  game.world.AllowErrors();
  const auto text = [](int32_t popup) { return QvGame::Table::TableManager::GetPopupByID(popup)->get_Content(); };
  ASSERT_TRUE(game.StepUntil(
      [&] { return LoginWorld::OpenBoxText() == text(SplashController::kSavedAccountUnreadablePopup); }, 5.0f));
  ASSERT_TRUE(game.world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(game.PressLogin());
  game.world.Steps(4);
  EXPECT_EQ(LoginWorld::OpenBoxText(), text(SplashController::kGuestProofUnreadablePopup));
  EXPECT_EQ(LoginAccountIds(*server).size(), logins);
  EXPECT_EQ(AccountManager::GuestIdOf(Game::Server()), guest);

  // A new guest: the old one kept aside, with what is left of its keys.
  ASSERT_TRUE(game.world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(game.StepUntil([&] { return LoginAccountIds(*server).size() == logins + 1; }, 10.0f));
  EXPECT_EQ(LoginAccountIds(*server).back(), "");
  ASSERT_TRUE(game.Settled());
  EXPECT_EQ(AccountManager::GuestsAside(Game::Server()),
            (std::vector<std::pair<std::string, std::string>>{{guest, ""}}));
  EXPECT_NE(AccountManager::GuestIdOf(Game::Server()), guest);
}

}  // namespace
