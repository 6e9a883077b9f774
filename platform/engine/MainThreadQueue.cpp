/*
 * Keeps one process-wide task list behind a mutex. Post appends to it, and Drain takes the whole
 * list in one swap and runs it outside the lock.
 */
#include "engine/MainThreadQueue.h"

#include <deque>
#include <exception>
#include <mutex>

#include "engine/Debug.h"

namespace eng {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
};

// Never destroyed: worker threads may still post while the process exits.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> task) {
  // An empty function would throw when called.
  if (!task) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    // The lock covers just the swap. The mutex is not recursive, so a task that calls Post while
    // it was held would lock up.
    batch.swap(q.tasks);
  }
  for (auto& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    } catch (...) {
      Debug::LogException("unknown exception in a main-thread task");
    }
  }
  // Tasks that threw are counted too.
  return batch.size();
}

size_t MainThreadQueue::Pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.tasks.size();
}

void MainThreadQueue::ResetForTests() {
  Queue& q = TheQueue();
  // Declared outside the locked block, so the tasks' captures are destroyed after the mutex is
  // released.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.tasks);
  }
}

}  // namespace eng
