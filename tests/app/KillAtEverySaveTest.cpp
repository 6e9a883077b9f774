// The game from the first start on a fresh data folder to the main screen, stopped at each
// preference save and while its first login was answered, as a kill there would leave the disk,
// and started again over what was there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ALSystemLib/LinuxSystem.h"
#include "ClientWorld.h"
#include "GameRegistry.h"
#include "GameServer.h"
#include "MainRoadWalk.h"
#include "WalkTest.h"
#include "core/SceneNames.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefabs.h"
#include "engine/WWW.h"
#include "http/HttpClient.h"
#include "native/NativeBridge.h"
#include "player/login/AccountManager.h"
#include "player/login/ServerListDownloader.h"
#include "protocol/messages/CSLogin.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCSLogin = 20002;
constexpr const char* kDuringLogin = "while the first login is answered";
// The road from the logo to the main screen takes well under this much game time.
constexpr float kRoadSeconds = 60.0f;

// The walk of the run command, up to the main screen.
class ToMainScreen : public MainRoadWalk {
 public:
  explicit ToMainScreen(std::ostream& out) : MainRoadWalk(out) {}

 protected:
  void LookAtMainScene() override {
    if (ReachMainScreen()) state_ = State::Arrived;
  }
};

// One run of the game as the client executable runs it, on a data folder that outlives it,
// against a server.
class GameRun {
 public:
  GameRun(const fs::path& data, const std::string& serverBaseUrl) : world(data) {
    // A request the last run left in flight ends before this one starts.
    http::HttpClient::WaitForAll();
    card_net::NetworkSender::ResetForTests();
    // The client test world registers the common prefabs; the game's whole list follows.
    eng::Prefabs::Reset();
    WalkTest::PointAt(data, serverBaseUrl);
    LinuxSystem::setDocumentDirectory(data.string());
    ServerListDownloader::useResUpdate = false;
    GameRegistry::Register();
    NativeBridge::Start();
  }
  ~GameRun() { LinuxSystem::resetConfiguration(); }

  // From the start scene until the walk arrives; false when it fails or runs out of game time.
  // Frames follow each other at once but while a transfer is in flight: then a game request is
  // waited for, and a web request given real time.
  bool WalkToMainScreen(const std::function<void()>& afterFrame = {}) {
    ToMainScreen walk(out);
    world.Boot(SceneNames::StartScene);
    for (int frame = 0; frame < static_cast<int>(kRoadSeconds / eng::test::World::kStep); ++frame) {
      if (card_net::NetworkSender::Instance().busy.load() && card_net::NetManager::pendingCount() == 0)
        http::HttpClient::WaitForAll();
      if (eng::WWW::InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.Step();
      NativeBridge::RunFrame(eng::test::World::kStep);
      if (afterFrame) afterFrame();
      if (walk.AfterFrame() != MainRoadWalk::State::Walking) break;
    }
    return walk.state() == MainRoadWalk::State::Arrived;
  }

  ClientWorld world;
  std::ostringstream out;
};

std::vector<std::string> LoginAccountIds(const GameServer& server) {
  std::vector<std::string> ids;
  for (const auto& r : server.Requests()) {
    if (r.messageId != kCSLogin) continue;
    kelgame::message::CSLogin login;
    login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    ids.push_back(login.AccountId());
  }
  return ids;
}

size_t PlayerFiles(const fs::path& serverData) {
  std::error_code ec;
  size_t count = 0;
  for (const auto& file : fs::directory_iterator(serverData / "players", ec)) count += file.is_regular_file();
  return count;
}

ServerOptions ServerOn(const fs::path& data) {
  ServerOptions options = WalkTest::RunCommandOptions();
  options.dataDir = data.string();
  return options;
}

// What a kill at one moment leaves: the game's data folder and the server's as they were then.
struct Snapshot {
  fs::path folder;  // "client" and "server" below it
  std::string moment;
  // A save that held the guest's id had replaced the store's main file.
  bool guestOnDisk = false;
};

class KillAtEverySaveTest : public ::testing::Test {
 protected:
  KillAtEverySaveTest() : root(fs::temp_directory_path() / ("kill-at-every-save-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
  }
  ~KillAtEverySaveTest() override { fs::remove_all(root); }

  // Copies both data folders as they are now; the server has answered every request sent.
  Snapshot Take(const fs::path& client, const fs::path& server, std::string moment, bool guestOnDisk) {
    Snapshot shot{root / ("kill-" + std::to_string(snapshots.size())), std::move(moment), guestOnDisk};
    http::HttpClient::WaitForAll();
    fs::create_directories(shot.folder);
    fs::copy(client, shot.folder / "client", fs::copy_options::recursive);
    fs::copy(server, shot.folder / "server", fs::copy_options::recursive);
    return shot;
  }

  fs::path root;
  std::vector<Snapshot> snapshots;
};

TEST_F(KillAtEverySaveTest, TheRestartLogsInAsTheGuestTheKilledRunHadOnDisk) {
  const fs::path client = root / "first" / "client";
  const fs::path serverData = root / "first" / "server";
  std::string guest;
  fs::create_directories(serverData / "players");
  {
    GameServer server(ServerOn(serverData));
    GameRun game(client, server.BaseUrl());
    bool guestSaved = false;
    eng::PlayerPrefs::SetCommitHookForTests([&](const std::string& temporary) {
      snapshots.push_back(Take(client, serverData,
                               "before " + fs::path(temporary).filename().string() + " replaces its file", guestSaved));
      // Once this copy of the main file is in place, a kill leaves the guest on disk.
      const bool main =
          fs::path(temporary).filename() == fs::path(eng::PlayerPrefs::FilePath()).filename().string() + ".tmp";
      if (main && eng::PlayerPrefs::HasKey(AccountManager::GuestIdKeyOf(AccountManager::CurrentServer())))
        guestSaved = true;
      return true;
    });
    // Once, while the first login is in flight: the server has made the guest, the game has not
    // heard of it.
    const auto duringLogin = [&] {
      auto& sender = card_net::NetworkSender::Instance();
      if (!sender.busy.load() || sender.currentMessageId() != kCSLogin || guestSaved) return;
      if (!snapshots.empty() && snapshots.back().moment == kDuringLogin) return;
      snapshots.push_back(Take(client, serverData, kDuringLogin, guestSaved));
    };
    ASSERT_TRUE(game.WalkToMainScreen(duringLogin)) << game.out.str();
    snapshots.push_back(Take(client, serverData, "at the main screen", guestSaved));
    eng::PlayerPrefs::SetCommitHookForTests(nullptr);
    guest = AccountManager::GuestIdOf(AccountManager::CurrentServer());
    ASSERT_EQ(LoginAccountIds(server), std::vector<std::string>{""});
  }
  ASSERT_FALSE(guest.empty());
  ASSERT_GE(snapshots.size(), 4u);
  RecordProperty("moments", static_cast<int>(snapshots.size()));
  ASSERT_TRUE(snapshots.back().guestOnDisk);
  ASSERT_TRUE(
      std::any_of(snapshots.begin(), snapshots.end(), [](const Snapshot& s) { return s.moment == kDuringLogin; }));

  for (size_t k = 0; k < snapshots.size(); ++k) {
    const Snapshot& shot = snapshots[k];
    SCOPED_TRACE("killed at save " + std::to_string(k) + ", " + shot.moment);
    const size_t accounts = PlayerFiles(shot.folder / "server");
    GameServer server(ServerOn(shot.folder / "server"));
    GameRun game(shot.folder / "client", server.BaseUrl());
    ASSERT_TRUE(game.WalkToMainScreen()) << game.out.str();
    const std::vector<std::string> logins = LoginAccountIds(server);
    ASSERT_FALSE(logins.empty());
    // The guest's id on disk is logged in to; without it, the first login goes again with the
    // key the device saved before the killed run sent its own.
    EXPECT_EQ(logins.front(), shot.guestOnDisk ? guest : "");
    // One guest, whatever the moment: the killed run's, when its login had reached the server.
    EXPECT_EQ(PlayerFiles(shot.folder / "server"), 1u);
    if (accounts == 1) {
      EXPECT_EQ(AccountManager::GuestIdOf(AccountManager::CurrentServer()), guest);
    }
    fs::remove_all(shot.folder);
  }
}

}  // namespace
