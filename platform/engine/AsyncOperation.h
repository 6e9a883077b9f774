#pragma once

namespace eng {

// A scene load in progress (Application::LoadLevelAsync). Awaitable from a coroutine.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }

 private:
  friend class EngineState;
  bool done_ = false;
  float progress_ = 0.0f;
};

}  // namespace eng
