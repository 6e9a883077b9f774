#include "OrvekResUpdate/Orvek_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "OrvekResUpdate/OrvekMutex.h"

namespace orvek {
namespace {

OrvekMutex& logLock() {
  static OrvekMutex* lock = new OrvekMutex();  // lives until the process ends
  return *lock;
}

std::atomic<bool> gEcho{true};

char* logBuffer() {
  static char buffer[Orvek_log::kBufferSize];
  return buffer;
}

}  // namespace

Orvek_log::Orvek_log(std::string dir) { setDirectory(std::move(dir)); }

void Orvek_log::setEcho(bool echo) { gEcho = echo; }

void Orvek_log::setDirectory(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::lock_guard<OrvekMutex> lock(logLock());
  _dir = std::move(dir);
}

std::string Orvek_log::path() const {
  std::lock_guard<OrvekMutex> lock(logLock());
  return _dir.empty() ? std::string() : _dir + kFileName;
}

void Orvek_log::log(const char* format, ...) {
  if (!format) return;
  std::lock_guard<OrvekMutex> lock(logLock());
  char* buffer = logBuffer();
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, kBufferSize, format, args);
  va_end(args);
  if (n < 0) return;
  if (gEcho) {
    std::fputs(buffer, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (_dir.empty()) return;
  std::string file = _dir + kFileName;
  if (FILE* f = std::fopen(file.c_str(), "a")) {
    std::fputs(buffer, f);
    std::fputc('\n', f);
    // A log line the disk cannot take has nowhere else to be told; the update goes on without it.
    static_cast<void>(std::fclose(f));
  }
}

}  // namespace orvek
