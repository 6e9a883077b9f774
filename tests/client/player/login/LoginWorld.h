#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "ClientWorld.h"
#include "engine/FakeWebBackend.h"
#include "engine/GameObject.h"

class ServerListDownloader;
class SplashController;

// A stand-in updater: the percentage and the newest event are set by the test; the calls made
// are counted.
struct FakeUpdater {
  static int percent;
  static int event;
  static int initCalls;
  static int tickCalls;
  static int exitCalls;
  static std::string workDir;
  static void Install();
};

// The client test world with the login prefabs, a main camera, a scripted web transport and the
// stand-in updater.
class LoginWorld : public ClientWorld {
 public:
  static constexpr const char* kListUrl = "http://127.0.0.1:1/list.txt";

  LoginWorld();
  // The real transport and the native updater, with the login settings pointing at a server.
  explicit LoginWorld(const std::string& serverBaseUrl);
  // The same on a data folder the test owns, which is kept, and with the preference store on
  // its file there, as a started game has it.
  LoginWorld(const std::string& serverBaseUrl, std::filesystem::path dataFolder);
  ~LoginWorld();

  // The splash window, built from its prefab and placed in the scene (which starts it).
  eng::Ref<eng::GameObject> OpenSplash();
  eng::Ref<SplashController> splash() const;
  eng::Ref<ServerListDownloader> downloader() const;
  static std::string OpenBoxText();

  std::shared_ptr<eng::FakeWebBackend> web = std::make_shared<eng::FakeWebBackend>();

 private:
  void Prepare();
  void UseServer(const std::string& serverBaseUrl);
  eng::Ref<eng::GameObject> window_;
};
