#pragma once
#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>

#include "engine/CoroutineHandle.h"
#include "engine/NextFrame.h"
#include "engine/WaitForSeconds.h"

namespace eng {

// Anything with `bool isDone() const` held by shared_ptr can be awaited (web requests,
// scene loads); the coroutine resumes in the first coroutine phase that finds it done.
template <class T>
concept DoneAwaitable = requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
};

// A coroutine run by the engine's frame loop. Write it as a member or free function with
// by-value parameters, hand it to MonoBehaviour::StartCoroutine, and wait with
// `co_await NextFrame{}`, `co_await WaitForSeconds{t}`, `co_await handle`, `co_await op`
// or `co_await OtherCoroutine()` (started on the same host).
class Coroutine {
 public:
  class promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // One wake condition per suspension, tested by the scheduler.
  struct Wait {
    enum class Kind { Frame, Seconds, Done } kind = Kind::Frame;
    int afterFrame = 0;  // never resume in the frame the wait began
    float until = 0.0f;
    std::shared_ptr<const void> target;
    bool (*isDone)(const void*) = nullptr;
  };

  class promise_type {
   public:
    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(const CoroutineHandle& h);
    std::suspend_always await_transform(Coroutine&& sub);
    template <DoneAwaitable T>
    std::suspend_always await_transform(std::shared_ptr<T> target) {
      WaitFor(std::shared_ptr<const void>(std::move(target)),
              [](const void* p) { return static_cast<bool>(static_cast<const T*>(p)->isDone()); });
      return {};
    }

    Wait wait;
    std::exception_ptr error;
    void* record = nullptr;  // the scheduler's entry for this coroutine

   private:
    void WaitFor(std::shared_ptr<const void> target, bool (*isDone)(const void*));
  };

  Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Coroutine& operator=(Coroutine&& o) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  // Hands the frame over to the scheduler.
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Coroutine(Handle h) : h_(h) {}
  Handle h_;
};

}  // namespace eng
