#pragma once
#include <pthread.h>

namespace orvek {

// One POSIX mutex with default attributes; lock()/unlock() make it usable with std::lock_guard.
class OrvekMutex {
 public:
  OrvekMutex();
  ~OrvekMutex();
  OrvekMutex(const OrvekMutex&) = delete;
  OrvekMutex& operator=(const OrvekMutex&) = delete;

  void lock();
  void unlock();

 private:
  pthread_mutex_t _mutex;
};

}  // namespace orvek
