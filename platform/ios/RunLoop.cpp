/*
 * Queues work and runs it on the thread that calls Run. Only posted_ is shared between threads,
 * guarded by postLock_; timers, sources and the clock have no lock. Run passes each callback
 * through Guarded, so one that throws cannot cut the turn short.
 */
#include "ios/RunLoop.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Debug.h"
#include "engine/Reset.h"

namespace ios {

RunLoop& RunLoop::Main() {
  static RunLoop* loop = [] {
    eng::OnReset([] { Main().Reset(); });
    return new RunLoop();
  }();
  return *loop;
}

void RunLoop::Post(Task task) {
  std::lock_guard<std::mutex> lock(postLock_);
  posted_.push_back(std::move(task));
}

RunLoop::TimerId RunLoop::ScheduleTimer(double seconds, Task task) {
  const TimerId id = nextId_++;
  timers_.emplace(id, Timer{now_ + std::max(0.0, seconds), id, std::move(task)});
  return id;
}

void RunLoop::CancelTimer(TimerId id) { timers_.erase(id); }

void RunLoop::AddSource(Task poll) { sources_.push_back(std::move(poll)); }

void RunLoop::Guarded(const Task& task) {
  try {
    task();
  } catch (const std::exception& e) {
    eng::Debug::LogException(std::string("run loop: ") + e.what());
  } catch (...) {
    eng::Debug::LogException("run loop: a callback threw");
  }
}

void RunLoop::Run(double seconds) {
  now_ += std::max(0.0, seconds);
  std::vector<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(postLock_);
    // Swapping under the lock lets the tasks run without it, so a task may call Post without
    // deadlock.
    tasks.swap(posted_);
  }
  for (const auto& task : tasks) Guarded(task);
  // By index over copies: a source may add another.
  for (size_t i = 0; i < sources_.size(); ++i) {
    const Task poll = sources_[i];
    Guarded(poll);
  }

  std::vector<std::pair<double, TimerId>> due;
  for (const auto& [id, timer] : timers_)
    if (timer.due <= now_) due.emplace_back(timer.due, id);
  // The map yields ids in ascending order, and a stable sort keeps that order for equal times.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [when, id] : due) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cancelled by an earlier callback
    // Moved out and erased before the call, so the callback can cancel its own id or reset the
    // loop without destroying the function being run.
    Task task = std::move(it->second.task);
    timers_.erase(it);
    Guarded(task);
  }
}

void RunLoop::Reset() {
  {
    std::lock_guard<std::mutex> lock(postLock_);
    posted_.clear();
  }
  timers_.clear();
  now_ = 0;
}

}  // namespace ios
