#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace base {

// The system calls SafeFile makes at its steps, which a test replaces to inject a fault at one of
// them (a short write, a failed sync or rename). Production code never includes this header.
struct SafeFileCalls {
  std::function<ssize_t(int fd, const void* bytes, size_t count)> write;
  // Syncs the file and, last, the folder.
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;

  static SafeFileCalls System();
};

// The calls SafeFile makes from now on, until set again (SafeFileCalls::System() puts the system's
// back). Set while no write is running.
void SetSafeFileCallsForTests(SafeFileCalls calls);

}  // namespace base
