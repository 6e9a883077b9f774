/*
 * Turns each kind of co_await into one Wait in the promise and suspends; the scheduler resumes the
 * coroutine in a later frame, once that wait is met. Awaiting another coroutine starts it on the
 * same host and then waits on its handle.
 */
#include "engine/Coroutine.h"

#include "engine/EngineState.h"
#include "engine/Time.h"

namespace eng {

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (h_) h_.destroy();  // never started
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
  wait = Wait{};
  wait.kind = Wait::Kind::Frame;
  wait.afterFrame = Time::frameCount();
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait{};
  wait.kind = Wait::Kind::Seconds;
  wait.afterFrame = Time::frameCount();
  // Begun at time 2.0 with 1.5 seconds, the wait ends once the clock reads 3.5.
  wait.until = Time::time() + w.seconds;
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(const CoroutineHandle& h) {
  // An empty handle counts as done: with no target, the wait ends in the next frame.
  if (!h.state()) {
    WaitFor(nullptr, nullptr);
  } else {
    WaitFor(std::shared_ptr<const void>(h.state()),
            [](const void* p) { return static_cast<const CoroutineHandle::State*>(p)->done; });
  }
  return {};
}

std::suspend_always Coroutine::promise_type::await_transform(Coroutine&& sub) {
  CoroutineHandle h = EngineState::Get().StartSubCoroutine(record, std::move(sub));
  return await_transform(h);
}

void Coroutine::promise_type::WaitFor(std::shared_ptr<const void> target, bool (*isDone)(const void*)) {
  wait = Wait{};
  wait.kind = Wait::Kind::Done;
  wait.afterFrame = Time::frameCount();
  wait.target = std::move(target);
  wait.isDone = isDone;
}

}  // namespace eng
