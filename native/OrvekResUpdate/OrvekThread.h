#pragma once
#include <pthread.h>

#include "OrvekResUpdate/OrvekMutex.h"

namespace orvek {

// One POSIX worker thread. stop() cancels the thread and waits for it to end; work that must not
// be cut short anywhere (the updater's download) turns cancellation off for itself and watches its
// own interrupt flag, so stop() then waits for it to reach one.
class OrvekThread {
 public:
  using Entry = void* (*)(void*);

  OrvekThread() = default;
  // Stops a thread that still runs.
  ~OrvekThread();
  OrvekThread(const OrvekThread&) = delete;
  OrvekThread& operator=(const OrvekThread&) = delete;

  // Runs entry(this) on a new thread with default attributes; one started earlier is stopped
  // first. False when the thread could not be made.
  bool start(Entry entry);
  // Cancels the thread, waits for it to end and forgets it; nothing when none runs.
  bool stop();

 private:
  pthread_t _id{};
  bool _running = false;
  // A lock and two integers of the wrapper's own, for work that shares the wrapper; the updater
  // uses none of them.
  [[maybe_unused]] OrvekMutex _lock;
  [[maybe_unused]] int _value = 0;
  [[maybe_unused]] int _flags = 0;
};

}  // namespace orvek
