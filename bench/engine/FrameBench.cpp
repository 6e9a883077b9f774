// One frame of a scene of 2,000 active objects with one updating script each (the engine's
// clock step, start pass, Update pass, coroutine, animation and timer phases and its end of
// frame), beside a bare loop over the same objects that steps the clock and calls the same
// 2,000 Update functions directly. The frame should cost at most 1.1 times the bare loop. The
// program needs no data.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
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
constexpr int kRuns = 5;

class Mover : public eng::Script<Mover> {
 public:
  void Update() override {
    elapsed += eng::Time::deltaTime();
    ++frames;
  }
  float elapsed = 0.0f;
  int frames = 0;
};

// The scene both sides run over, built once: the same objects at the same addresses.
const std::vector<eng::MonoBehaviour*>& Scene() {
  static const std::vector<eng::MonoBehaviour*> scripts = [] {
    eng::ResetEngine();
    std::vector<eng::MonoBehaviour*> made;
    made.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      auto go = eng::GameObject::Create("Object");
      made.push_back(go->AddComponent<Mover>().get());
    }
    eng::Engine::Step(1.0f / 32.0f);  // every Start has run
    return made;
  }();
  return scripts;
}

void BM_EngineFrame(benchmark::State& state) {
  Scene();
  const long before = gAllocations.load();
  for (auto _ : state) eng::Engine::Step(1.0f / 32.0f);
  state.counters["allocations_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame)->Repetitions(kRuns);

// The frame's clock step and each script's Update, called directly.
void BM_BareUpdateLoop(benchmark::State& state) {
  const std::vector<eng::MonoBehaviour*>& scripts = Scene();
  for (auto _ : state) {
    eng::Time::Advance(1.0f / 32.0f);
    for (eng::MonoBehaviour* s : scripts) s->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BareUpdateLoop)->Repetitions(kRuns);

}  // namespace

int main(int argc, char** argv) {
  // The runs of both sides alternate, so that a busy machine weighs on both alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  RatioReporter reporter({{"BM_EngineFrame", "BM_BareUpdateLoop", 1.1}}, {});
  return reporter.Main(static_cast<int>(args.size()), args.data());
}
