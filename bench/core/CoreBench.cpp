// Opening a window that is already loaded, and showing and removing a pop-up box, beside
// creating and destroying the same number of bare scene objects in a frame. Each should cost at
// most three times its bare counterpart.
#include <benchmark/benchmark.h>

#include <string>

#include "core/BoxManager.h"
#include "core/BoxPrefabs.h"
#include "core/MainUILogic.h"
#include "core/StandInAssets.h"
#include "core/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Transform.h"
#include "tables/TableManager.h"

namespace {

constexpr float kStep = 1.0f / 32.0f;
constexpr int kPopupRow = 1;

void SetUpEngine() {
  eng::ResetEngine();
  eng::Debug::SetEcho(false);
  eng::PlayerPrefs::ResetForTests();
  eng::Application::SetResourcesPath(CORE_BENCH_RESOURCES);
  QvGame::Table::TableManager::ResetAll();
  BoxManager::ResetForTests();
  MainUILogic::ResetForTests();
  StandInAssets::RegisterCore();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  auto camera = eng::GameObject::Create("Main Camera");
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
  eng::Engine::Step(kStep);
}

// Creates and destroys `count` bare objects, then runs the frame that tears them down.
void BareObjects(benchmark::State& state, int count) {
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) eng::Object::Destroy(eng::GameObject::Create("Bare"));
    eng::Engine::Step(kStep);
  }
  state.counters["objects"] = count;
}

int BoxObjectCount() {
  BoxManager::showMessageByID(kPopupRow);
  const int count = static_cast<int>(BoxManager::getCurrentBox()->GetComponentsInChildren<eng::Transform>(true).size());
  BoxManager::removeMessage();
  eng::Engine::Step(kStep);
  return count;
}

void BM_ShowAndRemoveBox(benchmark::State& state) {
  SetUpEngine();
  state.counters["objects"] = BoxObjectCount();
  for (auto _ : state) {
    BoxManager::showMessageByID(kPopupRow);
    BoxManager::removeMessage();
    eng::Engine::Step(kStep);
  }
  eng::ResetEngine();
}
BENCHMARK(BM_ShowAndRemoveBox);

void BM_BareObjectsLikeBox(benchmark::State& state) {
  SetUpEngine();
  const int count = BoxObjectCount();
  BareObjects(state, count);
  eng::ResetEngine();
}
BENCHMARK(BM_BareObjectsLikeBox);

// The main root with every window loaded.
eng::Ref<MainUILogic> LoadedMainRoot() {
  auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
  auto logic = root->AddComponent<MainUILogic>();
  logic->windowRoot = root;
  for (int i = 0; i < MainUILogic::kWindowCount; ++i) {
    const auto index = static_cast<MainUILogic::ChildIndex>(i);
    if (!MainUILogic::ChildIndexName(index).empty()) logic->ActiveWindow(index);
  }
  eng::Engine::Step(kStep);
  return logic;
}

// Two openings per iteration: there and back.
void BM_OpenLoadedWindow(benchmark::State& state) {
  SetUpEngine();
  auto logic = LoadedMainRoot();
  for (auto _ : state) {
    logic->ActiveWindow(MainUILogic::ChildIndex::Shop);
    logic->ActiveWindow(MainUILogic::ChildIndex::Hero);
    eng::Engine::Step(kStep);
  }
  state.counters["windows"] = static_cast<double>(logic->windows.size());
  eng::ResetEngine();
}
BENCHMARK(BM_OpenLoadedWindow);

// As many bare objects as the windows that each switch walks.
void BM_BareObjectsLikeWindows(benchmark::State& state) {
  SetUpEngine();
  const int count = static_cast<int>(LoadedMainRoot()->windows.size());
  BareObjects(state, count);
  eng::ResetEngine();
}
BENCHMARK(BM_BareObjectsLikeWindows);

}  // namespace
