#pragma once
#include <thread>

namespace orvek {

// One worker thread. It is never cancelled: the work it runs must watch its own interrupt flag,
// and stop() only waits for it to end.
class OrvekThread {
 public:
  using Entry = void* (*)(void*);

  OrvekThread() = default;
  ~OrvekThread();
  OrvekThread(const OrvekThread&) = delete;
  OrvekThread& operator=(const OrvekThread&) = delete;

  // Runs entry(this) on a new thread; a thread that ended earlier is joined first.
  bool start(Entry entry);
  // Waits for the thread to end; does nothing when none runs.
  bool stop();

 private:
  std::thread _thread;
};

}  // namespace orvek
