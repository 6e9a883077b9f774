#pragma once
#include <cstddef>
#include <functional>

namespace eng {

// Hands work from other threads (web transfers, native callbacks) to the main thread.
// Post is safe from any thread; Drain runs on the main thread, once a frame, the tasks queued
// before it started, in posting order. Tasks posted while it runs wait for the next Drain.
// A task that throws is logged and the rest still run.
class MainThreadQueue {
 public:
  static void Post(std::function<void()> task);
  // Runs the queued tasks; answers how many ran.
  static size_t Drain();
  static size_t Pending();
  // Drops every queued task without running it.
  static void ResetForTests();
};

}  // namespace eng
