#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Debug.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

namespace eng {
class GameObject;
}

namespace eng::test {

// The engine in a test: a clean engine on construction (every global and every OnReset hook
// reset, the log captured and muted), frames stepped by hand with a binary-exact step, and
// simulated touches. At the end it quits the application (OnApplicationQuit, teardown) and
// fails the test on any error or exception in the log that was not expected.
class World {
 public:
  static constexpr float kStep = 1.0f / 32.0f;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Loads a registered scene at once.
  void Boot(const std::string& scene);
  void Step(float dt = kStep);
  void Steps(int frames, float dt = kStep);
  // Steps until at least `seconds` of real time have passed.
  void RunFor(float seconds, float dt = kStep);
  // Steps until pred holds (checked before each frame); fails the test past maxFrames.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 1000, float dt = kStep);

  // An object by path from a root ("Root/Child"), inactive ones included; null when absent.
  static Ref<GameObject> At(std::string_view path);

  // Touches; an object given by path must exist (the test fails otherwise).
  bool Tap(std::string_view path);
  bool Tap(Ref<GameObject> target);
  bool Press(std::string_view path, Vector2 position = {});
  bool Press(Ref<GameObject> target, Vector2 position = {});
  bool Drag(Vector2 delta);
  bool Release(Vector2 position);
  bool Release();

  // An error or exception entry containing `text` is expected before the end of the test.
  void ExpectLog(LogType type, std::string text);
  // Entries of a type whose text contains `text`.
  static size_t CountLog(LogType type, std::string_view text);
  // Errors and exceptions do not fail the test (for tests about error reporting itself).
  void AllowErrors() { allowErrors_ = true; }
  // Checks the log now: unexpected errors and missing expectations fail the test.
  void VerifyLog();

 private:
  Ref<GameObject> Resolve(std::string_view path);

  struct Expectation {
    LogType type;
    std::string text;
  };
  std::vector<Expectation> expected_;
  bool allowErrors_ = false;
};

}  // namespace eng::test
