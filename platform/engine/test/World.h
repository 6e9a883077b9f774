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
//
// Frames follow one another at once: a test waits on the machine only while a transfer is in
// flight (TransferInFlight), and then only until it ends or the wall clock has caught up with the
// game clock. So a reply costs the test the time it takes, and a time-out the game counts fires
// no sooner than it would in real time, however loaded the machine.
class World {
 public:
  static constexpr float kStep = 1.0f / 32.0f;

  World();
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Loads a registered scene at once.
  void Boot(const std::string& scene);
  void Step(float dt = kStep);
  void Steps(int frames, float dt = kStep);
  // Steps until at least `seconds` of real time have passed.
  void RunFor(float seconds, float dt = kStep);
  // Steps frames (StepFrame) until pred holds (checked before each frame); false once `seconds`
  // of game time have passed without it.
  bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f);
  // The same by frames; fails the test past maxFrames.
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

 protected:
  // A transfer the game waits on is in flight, one whose reply is coming: here the engine's web
  // requests; a world that runs more of the game counts its transfers too.
  virtual bool TransferInFlight() const;
  // One frame of StepUntil and RunUntil: the engine's step; a world adds what its game runs
  // beside it each frame.
  virtual void StepFrame(float dt);

 private:
  Ref<GameObject> Resolve(std::string_view path);
  bool StepFrames(const std::function<bool()>& pred, int frames, float dt);

  struct Expectation {
    LogType type;
    std::string text;
  };
  std::vector<Expectation> expected_;
  bool allowErrors_ = false;
};

}  // namespace eng::test
