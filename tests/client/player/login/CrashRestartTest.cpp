#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "LoginWorld.h"
#include "core/CoreScenes.h"
#include "core/SceneNames.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "player/AccountPrefKeys.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSLogin.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace msg = kelgame::message;

constexpr int32_t kCSLogin = 20002;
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
  static bool HasGuestId() { return eng::PlayerPrefs::HasKey(std::string(AccountPrefKeys::GuestAccountIdKey)); }

  LoginWorld world;
};

class CrashRestartTest : public ::testing::Test {
 protected:
  CrashRestartTest() : server(Options()) {
    data = fs::temp_directory_path() / ("crash-restart-" + std::to_string(::getpid()));
    fs::remove_all(data);
  }
  ~CrashRestartTest() override { fs::remove_all(data); }

  std::vector<std::string> LoginAccountIds() const {
    std::vector<std::string> ids;
    for (const auto& r : server.Requests()) {
      if (r.messageId != kCSLogin) continue;
      msg::CSLogin login;
      login.ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
      ids.push_back(login.AccountId());
    }
    return ids;
  }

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
  EXPECT_EQ(eng::PlayerPrefs::GetString(std::string(AccountPrefKeys::GuestAccountIdKey)), "10001");
  ASSERT_TRUE(game.PressLogin());
  ASSERT_TRUE(game.StepUntil([&] { return LoginAccountIds().size() == 2; }, 10.0f));
  EXPECT_EQ(LoginAccountIds()[1], "10001");
}

}  // namespace
