#include "OrvekResUpdate/Orvek_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "OrvekResUpdate/OrvekFile.h"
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
  const std::string file = _dir + kFileName;
  int fd = orvek_open_own(file, O_APPEND);
  // Whatever stands at the log's path and is not a plain file (a link, a folder, a FIFO) gives
  // way: the lines go to no other file.
  const bool inTheWay = errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EINVAL;
  if (fd < 0 && inTheWay && orvek_clear(file)) fd = orvek_open_own(file, O_APPEND);
  if (fd < 0) return;
  // The line and its newline in one write, in place of the ending NUL.
  const size_t length = std::min(static_cast<size_t>(n), kBufferSize - 1);
  buffer[length] = '\n';
  // A log line the disk cannot take has nowhere else to be told; the update goes on without it.
  static_cast<void>(::write(fd, buffer, length + 1));
  close(fd);
}

}  // namespace orvek
