/*
 * Brings the client's process-wide state to a known start for a benchmark and takes it down
 * afterwards. StartUp comes first, AddMainCamera then adds to the fresh engine, and ShutDown ends
 * the run.
 */
#include "BenchClient.h"

#include "BenchData.h"
#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Scenes.h"
#include "tables/TableManager.h"

namespace {
constexpr const char* kEmptyScene = "BenchEmpty";
}  // namespace

std::string BenchClient::ResourcesDir() { return BenchData::ResourcesDir(); }

void BenchClient::StartUp(bool echo) {
  // Comes first, so missing tables end the program before any state is touched.
  BenchData::Require("the sample tables", ResourcesDir() + "/tables");
  eng::ResetEngine();
  eng::Debug::SetEcho(echo);
  eng::PlayerPrefs::ResetForTests();
  eng::Application::SetResourcesPath(ResourcesDir());
  QvGame::Table::TableManager::ResetAll();
  BoxManager::ResetForTests();
  StandInAssets::RegisterCore();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
}

void BenchClient::AddMainCamera() {
  auto camera = eng::GameObject::Create("Main Camera");
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
}

void BenchClient::ShutDown() {
  // Registered only when absent, so ShutDown can run repeatedly. The scene does nothing; loading
  // it is what makes the running one be left.
  if (!eng::Scenes::Has(kEmptyScene)) eng::Scenes::Register(kEmptyScene, [] {});
  eng::Engine::LoadSceneNow(kEmptyScene);
  eng::ResetEngine();
}
