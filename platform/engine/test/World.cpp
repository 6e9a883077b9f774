/*
 * Gives a test a fresh engine, steps it frame by frame, finds objects by path, sends touches and
 * checks the log at the end. Constructor and destructor both reset the engine, so state does not
 * pass from one test to the next. StepUntil and RunUntil share StepFrames, which also holds the
 * game back while transfers run.
 */
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "engine/WWW.h"

namespace eng::test {

World::World() {
  ResetEngine();
  Debug::SetEcho(false);
  Debug::Clear();
}

World::~World() {
  // Quit comes before the check, so entries written while quitting are checked too.
  Application::Quit();
  VerifyLog();
  ResetEngine();
  Debug::Clear();
}

void World::Boot(const std::string& scene) {
  if (!Engine::LoadSceneNow(scene)) ADD_FAILURE() << "no scene '" << scene << "' to boot";
}

void World::Step(float dt) { Engine::Step(dt); }

void World::Steps(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Engine::Step(dt);
}

void World::RunFor(float seconds, float dt) {
  // This clock ignores the time scale, so a scale of 0 does not keep RunFor from ending; dt has to
  // be above 0.
  const float end = Time::realtimeSinceStartup() + seconds;
  while (Time::realtimeSinceStartup() < end) Engine::Step(dt);
}

bool World::StepUntil(const std::function<bool()>& pred, float seconds) {
  // Rounded up, so a span of 2.5 steps allows 3 frames. Unlike in RunUntil, a miss is not a test
  // failure.
  return StepFrames(pred, static_cast<int>(std::ceil(seconds / kStep)), kStep);
}

bool World::RunUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
  if (StepFrames(pred, maxFrames, dt)) return true;
  ADD_FAILURE() << "condition not met within " << maxFrames << " frames";
  return false;
}

bool World::StepFrames(const std::function<bool()>& pred, int frames, float dt) {
  using Clock = std::chrono::steady_clock;
  // While transfers are in flight, the wall time and the game time since the first frame that
  // found one; the game may lead by one frame, never more.
  bool inFlight = false;
  Clock::time_point flightStart;
  double flightGameSeconds = 0.0;
  for (int frame = 0; frame < frames; ++frame) {
    if (pred()) return true;
    if (TransferInFlight()) {
      if (!inFlight) {
        inFlight = true;
        flightStart = Clock::now();
        flightGameSeconds = 0.0;
      }
      // Waits until the wall clock has caught up with the game time stepped so far, or a real
      // transfer would seem to take far too many frames. With dt 0.02 the first frame does not
      // wait, the second waits for 0.02 s since the start and the third for 0.04 s.
      while (std::chrono::duration<double>(Clock::now() - flightStart).count() < flightGameSeconds &&
             TransferInFlight())
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      flightGameSeconds += dt;
    } else {
      // The next transfer starts a new measurement, so wall time that passed between transfers is
      // not counted.
      inFlight = false;
    }
    StepFrame(dt);
  }
  // The last step may have met the condition; with 0 frames this is the one check made.
  return pred();
}

bool World::TransferInFlight() const { return WWW::InFlight() > 0; }

void World::StepFrame(float dt) { Engine::Step(dt); }

Ref<GameObject> World::At(std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // Roots may share a name: when the rest of the path is not found under one, the next is tried.
  for (GameObject* root : EngineState::Get().roots()) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return Ref<GameObject>(root);
    if (auto t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return {};
}

Ref<GameObject> World::Resolve(std::string_view path) {
  auto go = At(path);
  if (!go) ADD_FAILURE() << "no object at '" << path << "'";
  return go;
}

// For a missing object Resolve records the test failure, and the null reference then makes the tap
// return false.
bool World::Tap(std::string_view path) { return Tap(Resolve(path)); }
bool World::Tap(Ref<GameObject> target) { return TouchInput::Tap(std::move(target)); }
bool World::Press(std::string_view path, Vector2 position) { return Press(Resolve(path), position); }
bool World::Press(Ref<GameObject> target, Vector2 position) { return TouchInput::Press(std::move(target), position); }
bool World::Drag(Vector2 delta) { return TouchInput::Drag(delta); }
bool World::Release(Vector2 position) { return TouchInput::Release(position); }
bool World::Release() { return TouchInput::Release(); }

void World::ExpectLog(LogType type, std::string text) { expected_.push_back({type, std::move(text)}); }

size_t World::CountLog(LogType type, std::string_view text) {
  size_t n = 0;
  // The whole condition is added as 0 or 1. An empty text matches each entry of the type.
  for (const auto& e : Debug::Entries()) n += e.type == type && e.message.find(text) != std::string::npos;
  return n;
}

void World::VerifyLog() {
  const auto entries = Debug::Entries();
  for (const auto& x : expected_)
    if (CountLog(x.type, x.text) == 0) ADD_FAILURE() << "expected log entry not written: " << x.text;
  // Waives the check for unexpected errors alone; the expected entries above are still required.
  if (allowErrors_) return;
  for (const auto& e : entries) {
    if (e.type != LogType::Error && e.type != LogType::Exception) continue;
    bool expected = false;
    for (const auto& x : expected_) expected |= x.type == e.type && e.message.find(x.text) != std::string::npos;
    if (!expected)
      ADD_FAILURE() << "unexpected " << (e.type == LogType::Error ? "error" : "exception") << ": " << e.message;
  }
}

}  // namespace eng::test
