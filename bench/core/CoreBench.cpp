// A window's first open (its prefab built), its re-open (shown again) and showing and removing
// a pop-up box from its real prefab, each beside a bare baseline doing the same scene work in
// the same run: building and tearing down an object tree of the same shape, or toggling the
// activity of such trees. Each should cost at most three times its baseline; the ratios are
// printed after the rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchClient.h"
#include "RatioReporter.h"
#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

constexpr float kStep = 1.0f / 32.0f;
constexpr int kPopupRow = 1;
constexpr MainUILogic::ChildIndex kWindow = MainUILogic::ChildIndex::Shop;
constexpr MainUILogic::ChildIndex kOtherWindow = MainUILogic::ChildIndex::Hero;

void SetUpEngine() {
  BenchClient::StartUp(false);
  MainUILogic::ResetForTests();
  BenchClient::AddMainCamera();
  eng::Engine::Step(kStep);
}

// An object tree's shape: for each object in pre-order, the index of its parent (-1: the root).
using Shape = std::vector<int>;

void AddShape(const eng::Ref<eng::Transform>& t, int parent, Shape& shape) {
  const int self = static_cast<int>(shape.size());
  shape.push_back(parent);
  for (int i = 0; i < t->childCount(); ++i) AddShape(t->GetChild(i), self, shape);
}

Shape ShapeOf(const eng::Ref<eng::GameObject>& root) {
  Shape shape;
  AddShape(root->transform(), -1, shape);
  return shape;
}

// The same tree of bare objects: no components beyond the transform.
eng::Ref<eng::GameObject> BuildBare(const Shape& shape, const eng::Ref<eng::Transform>& under) {
  std::vector<eng::Ref<eng::GameObject>> made;
  made.reserve(shape.size());
  for (int parent : shape) {
    auto go = eng::GameObject::Create("Bare");
    go->transform()->SetParent(parent < 0 ? under : made[parent]->transform(), false);
    made.push_back(go);
  }
  return made.front();
}

// ---------------------------------------------------------------- pop-up box

Shape BoxShape() {
  BoxManager::showMessageByID(kPopupRow);
  Shape shape = ShapeOf(BoxManager::getCurrentBox());
  BoxManager::removeMessage();
  eng::Engine::Step(kStep);
  return shape;
}

void BM_ShowAndRemoveBox(benchmark::State& state) {
  SetUpEngine();
  state.counters["objects"] = static_cast<double>(BoxShape().size());
  for (auto _ : state) {
    BoxManager::showMessageByID(kPopupRow);
    BoxManager::removeMessage();
    eng::Engine::Step(kStep);
  }
  BenchClient::ShutDown();
}
BENCHMARK(BM_ShowAndRemoveBox);

// A box's tree built bare under the camera and destroyed.
void BM_BareBoxTree(benchmark::State& state) {
  SetUpEngine();
  const Shape shape = BoxShape();
  const auto camera = eng::Camera::main()->transform();
  for (auto _ : state) {
    eng::Object::Destroy(BuildBare(shape, camera));
    eng::Engine::Step(kStep);
  }
  state.counters["objects"] = static_cast<double>(shape.size());
  BenchClient::ShutDown();
}
BENCHMARK(BM_BareBoxTree);

// ---------------------------------------------------------------- windows

eng::Ref<MainUILogic> NewMainRoot() {
  auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
  auto logic = root->AddComponent<MainUILogic>();
  logic->windowRoot = root;
  return logic;
}

Shape WindowShape(MainUILogic::ChildIndex index) {
  auto logic = NewMainRoot();
  logic->ActiveWindow(index);
  Shape shape = ShapeOf(logic->getController(index));
  eng::Object::Destroy(logic->gameObject());
  eng::Engine::Step(kStep);
  return shape;
}

// A main root opening the window for the first time: its prefab is built and placed.
void BM_FirstOpenWindow(benchmark::State& state) {
  SetUpEngine();
  state.counters["objects"] = static_cast<double>(WindowShape(kWindow).size()) + 1;
  for (auto _ : state) {
    auto logic = NewMainRoot();
    logic->ActiveWindow(kWindow);
    eng::Object::Destroy(logic->gameObject());
    eng::Engine::Step(kStep);
  }
  BenchClient::ShutDown();
}
BENCHMARK(BM_FirstOpenWindow);

// A bare root with the window's tree built bare below it.
void BM_BareWindowTree(benchmark::State& state) {
  SetUpEngine();
  const Shape shape = WindowShape(kWindow);
  for (auto _ : state) {
    auto root = eng::GameObject::Create("BareRoot");
    BuildBare(shape, root->transform());
    eng::Object::Destroy(root);
    eng::Engine::Step(kStep);
  }
  state.counters["objects"] = static_cast<double>(shape.size()) + 1;
  BenchClient::ShutDown();
}
BENCHMARK(BM_BareWindowTree);

// Two loaded windows shown in turn: each switch shows one and hides the other.
void BM_ReopenWindow(benchmark::State& state) {
  SetUpEngine();
  auto logic = NewMainRoot();
  logic->ActiveWindow(kOtherWindow);
  logic->ActiveWindow(kWindow);
  eng::Engine::Step(kStep);
  for (auto _ : state) {
    logic->ActiveWindow(kOtherWindow);
    logic->ActiveWindow(kWindow);
    eng::Engine::Step(kStep);
  }
  state.counters["windows"] = static_cast<double>(logic->windows.size());
  BenchClient::ShutDown();
}
BENCHMARK(BM_ReopenWindow);

// Two bare trees of the windows' shapes shown and hidden the same way.
void BM_BareActivationToggle(benchmark::State& state) {
  SetUpEngine();
  auto root = eng::GameObject::Create("BareRoot");
  auto shown = BuildBare(WindowShape(kWindow), root->transform());
  auto other = BuildBare(WindowShape(kOtherWindow), root->transform());
  other->SetActive(false);
  eng::Engine::Step(kStep);
  for (auto _ : state) {
    other->SetActive(true);
    shown->SetActive(false);
    shown->SetActive(true);
    other->SetActive(false);
    eng::Engine::Step(kStep);
  }
  BenchClient::ShutDown();
}
BENCHMARK(BM_BareActivationToggle);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter({{"BM_FirstOpenWindow", "BM_BareWindowTree"},
                          {"BM_ReopenWindow", "BM_BareActivationToggle"},
                          {"BM_ShowAndRemoveBox", "BM_BareBoxTree"}},
                         {});
  return reporter.Main(argc, argv);
}
