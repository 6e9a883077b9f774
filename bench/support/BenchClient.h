#pragma once
#include <string>

// The client as the benchmarks start it: a fresh engine with the sample tables, the stand-in
// art every screen needs, and the pop-up and window prefabs. Each benchmark adds what its own
// screens need on top.
class BenchClient {
 public:
  // The resources folder of the checkout (BenchData::ResourcesDir).
  static std::string ResourcesDir();
  // Resets the engine and the client's process-wide state, then registers the common assets.
  // echo: the game's log goes to stderr as well. Ends the program when the sample tables are not
  // there (BenchData::Require).
  static void StartUp(bool echo);
  // The camera the pop-ups open in front of, as every scene has one.
  static void AddMainCamera();
  // Leaves the running scene the way the game does (each object's OnDestroy runs, so the
  // game's registries let go of it), then resets the engine. A bare engine reset frees
  // objects without their callbacks.
  static void ShutDown();
};
