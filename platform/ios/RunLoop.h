#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace ios {

// The application's main run loop, on the main thread. Work reaches it three ways: tasks posted
// from any thread, timers on its own clock, and sources polled on every turn (URL loading's
// transfers). The clock moves only when Run is given time: the client runs the loop once a
// frame with the frame's unscaled time, tests move it by hand.
//
// One turn of Run(seconds): the clock advances, the tasks posted before the turn run in posting
// order, every source is polled, then the timers due by the new time fire in due order (equal
// times in scheduling order). Work added during a turn (a task, a timer already due) waits for
// the next turn. A callback that throws is logged and the rest still run. An engine reset drops
// every task and timer and puts the clock back to 0; sources stay.
class RunLoop {
 public:
  using Task = std::function<void()>;
  using TimerId = uint64_t;

  static RunLoop& Main();

  // Safe from any thread.
  void Post(Task task);
  // Main thread only. A negative delay counts as 0.
  TimerId ScheduleTimer(double seconds, Task task);
  // An unknown, fired or cancelled id is ignored.
  void CancelTimer(TimerId id);
  void AddSource(Task poll);

  void Run(double seconds);
  double Now() const { return now_; }
  size_t PendingTimers() const { return timers_.size(); }

  void Reset();

 private:
  struct Timer {
    double due;
    TimerId id;
    Task task;
  };
  static void Guarded(const Task& task);

  std::mutex postLock_;
  std::vector<Task> posted_;
  // By id, which is also scheduling order.
  std::map<TimerId, Timer> timers_;
  std::vector<Task> sources_;
  TimerId nextId_ = 1;
  double now_ = 0;
};

}  // namespace ios
