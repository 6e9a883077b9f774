/*
 * Puts the engine's global state back to its start between frames, then runs the registered hooks.
 * The hook list itself is not cleared, so a hook registered once runs on every later reset too.
 */
#include "engine/Reset.h"

#include <vector>

#include "engine/AssetBundles.h"
#include "engine/AudioLog.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/MainThreadQueue.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefabs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Screen.h"
#include "engine/Shader.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/WebBackend.h"

namespace eng {
namespace {
std::vector<std::function<void()>>& Hooks() {
  static auto* hooks = new std::vector<std::function<void()>>();
  return *hooks;
}
}  // namespace

void OnReset(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void ResetEngine() {
  if (EngineState::Get().inFrame()) {
    Debug::LogError("the engine cannot be reset from inside a frame; reset it between frames");
    return;
  }
  // Hooks come after all of these resets, so anything they register again, such as a prefab or a
  // sweep hook, is not wiped by the clears here.
  EngineState::Get().Reset();
  Time::Reset();
  Scenes::Reset();
  Prefabs::Reset();
  Resources::Reset();
  Shader::Reset();
  AssetBundles::Reset();
  AudioLog::Reset();
  Random::Reset();
  Screen::Reset();
  Clock::Reset();
  TouchInput::Reset();
  MainThreadQueue::ResetForTests();
  WebBackend::ResetForTests();
  PlayerPrefs::ResetForTests(true);
  // Iterating the live vector would break if it grew; a hook added now first runs at the next
  // reset.
  auto hooks = Hooks();  // a hook may register another
  for (auto& hook : hooks) hook();
}

}  // namespace eng
