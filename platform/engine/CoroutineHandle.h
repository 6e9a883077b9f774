#pragma once
#include <memory>

namespace eng {

// What StartCoroutine returns: lets a caller wait for the coroutine (`co_await handle`) or
// stop it. An empty handle counts as done.
class CoroutineHandle {
 public:
  struct State {
    bool done = false;
  };

  CoroutineHandle() = default;
  explicit CoroutineHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool isDone() const { return !state_ || state_->done; }
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace eng
