// One frame of a scene of 2,000 active objects with one updating script each, beside a bare
// loop that calls the same 2,000 Update functions directly. The frame should cost at most
// three times the bare loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "RatioReporter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "engine/Script.h"
#include "engine/Time.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counts heap allocations, to show that a frame makes none. The replacements pair malloc with
// free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kObjects = 2000;

class Mover : public eng::Script<Mover> {
 public:
  void Update() override {
    elapsed += eng::Time::deltaTime();
    ++frames;
  }
  float elapsed = 0.0f;
  int frames = 0;
};

std::vector<eng::MonoBehaviour*> BuildScene() {
  eng::ResetEngine();
  std::vector<eng::MonoBehaviour*> scripts;
  scripts.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    auto go = eng::GameObject::Create("Object");
    scripts.push_back(go->AddComponent<Mover>().get());
  }
  eng::Engine::Step(1.0f / 32.0f);  // every Start has run
  return scripts;
}

void BM_EngineFrame(benchmark::State& state) {
  BuildScene();
  const long before = gAllocations.load();
  for (auto _ : state) eng::Engine::Step(1.0f / 32.0f);
  state.counters["allocations_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kObjects);
  eng::ResetEngine();
}
BENCHMARK(BM_EngineFrame);

void BM_BareUpdateLoop(benchmark::State& state) {
  std::vector<eng::MonoBehaviour*> scripts = BuildScene();
  for (auto _ : state) {
    for (eng::MonoBehaviour* s : scripts) s->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  eng::ResetEngine();
}
BENCHMARK(BM_BareUpdateLoop);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter({{"BM_EngineFrame", "BM_BareUpdateLoop"}}, {});
  return reporter.Main(argc, argv);
}
