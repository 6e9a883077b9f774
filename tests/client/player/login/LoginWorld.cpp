/*
 * Sets up the client world that login tests run in, in one of two ways: scripted web answers with
 * a counting updater, or settings that point the client at a running server. Each constructor
 * calls Prepare first, then writes the login settings file into the data folder and chooses the
 * updater functions. Those functions and the document directory are process-wide, so each world
 * sets what it needs instead of relying on the state an earlier one left.
 */
#include "LoginWorld.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "ALSystemLib/LinuxSystem.h"
#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/DefaultWebBackend.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefabs.h"
#include "engine/WebBackend.h"
#include "native/ResUpdate.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/LoginSettings.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "tables/TableManager.h"

namespace {

// Built-in files go through the real transport; every other address is scripted.
class RoutingWebBackend : public eng::WebBackend {
 public:
  explicit RoutingWebBackend(std::shared_ptr<eng::FakeWebBackend> fake) : fake_(std::move(fake)) {}
  void Start(const std::string& url, size_t maxBodyBytes, CancelFlag cancelled, Completion complete) override {
    if (url.rfind("file://", 0) == 0) {
      files_.Start(url, maxBodyBytes, std::move(cancelled), std::move(complete));
    } else {
      fake_->Start(url, maxBodyBytes, std::move(cancelled), std::move(complete));
    }
  }

 private:
  std::shared_ptr<eng::FakeWebBackend> fake_;
  eng::DefaultWebBackend files_;
};

}  // namespace

int FakeUpdater::percent = 0;
int FakeUpdater::event = -1;
int FakeUpdater::initCalls = 0;
int FakeUpdater::tickCalls = 0;
int FakeUpdater::exitCalls = 0;
std::string FakeUpdater::workDir;

void FakeUpdater::Install() {
  // The statics outlive a test, so counts and state from an earlier world are cleared here.
  percent = 0;
  event = -1;
  initCalls = tickCalls = exitCalls = 0;
  workDir.clear();
  // The lambdas read the statics at each call, so a test can change percent or event while an
  // update runs.
  ResUpdate::SetFunctionsForTests({
      [] { ++initCalls; },
      [](const char* dir) { workDir = dir; },
      [](const char*) {},
      [](const char*) {},
      [](const char*) {},
      [](bool) {},
      [] { ++tickCalls; },
      [] { return percent; },
      [] { return event; },
      [] { ++exitCalls; },
  });
}

LoginWorld::LoginWorld() {
  Prepare();
  // The temporary stream closes at the end of the statement, so the settings are written out
  // before the next line runs.
  std::ofstream(data() / std::string(LoginSettings::FileName))
      << LoginSettings::ServerListUrl << "=" << kListUrl << "\n";
  // The router shares ownership of web, so answers a test scripts later still reach it.
  eng::WebBackend::Install(std::make_shared<RoutingWebBackend>(web));
  FakeUpdater::Install();
}

LoginWorld::LoginWorld(const std::string& serverBaseUrl) {
  Prepare();
  UseServer(serverBaseUrl);
}

LoginWorld::LoginWorld(const std::string& serverBaseUrl, std::filesystem::path dataFolder)
    : ClientWorld(std::move(dataFolder)) {
  Prepare();
  UseServer(serverBaseUrl);
}

void LoginWorld::UseServer(const std::string& serverBaseUrl) {
  std::ofstream(data() / std::string(LoginSettings::FileName))
      << LoginSettings::ServerListUrl << "=" << serverBaseUrl << "/serverlist.txt\n"
      << LoginSettings::UpdateServerUrl << "=" << serverBaseUrl << "/update/\n"
      << LoginSettings::UpdateServerRoot << "=card/\n";
  LinuxSystem::setDocumentDirectory(data().string());
  ResUpdate::SetFunctionsForTests(ResUpdate::NativeFunctions());
}

void LoginWorld::Prepare() {
  std::filesystem::create_directories(data() / "settings");
  StandInAssets::RegisterSound("LoginSceneMusic", 60.0f);
  LoginPrefabs::Register();
  AddMainCamera();
}

LoginWorld::~LoginWorld() {
  // Runs before the base class is destroyed, while the world's data folder object still exists.
  ResUpdate::ExitUpdate();
  LinuxSystem::resetConfiguration();
}

eng::Ref<eng::GameObject> LoginWorld::OpenSplash() {
  window_ = eng::Object::Instantiate(eng::Prefabs::Find(WindowPrefabs::PathOf(LoginPrefabs::SplashWindowName)));
  return window_;
}

eng::Ref<SplashController> LoginWorld::splash() const {
  // Null until OpenSplash is called; a splash window that a booted scene creates is not tracked
  // here.
  return window_ ? window_->GetComponent<SplashController>() : eng::Ref<SplashController>();
}

eng::Ref<ServerListDownloader> LoginWorld::downloader() const {
  return window_ ? window_->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
}

std::string LoginWorld::OpenBoxText() {
  auto box = BoxManager::getCurrentBox();
  auto controller = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  // An empty result can mean no open box, a box without this controller or label, or a blank text.
  if (!controller || !controller->textLabel) return {};
  auto label = controller->textLabel->GetComponent<UILabel>();
  return label ? label->text() : std::string();
}
