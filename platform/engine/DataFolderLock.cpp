#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

constexpr mode_t kLockFileMode = 0600;
constexpr size_t kPidTextMax = 32;

std::string SystemReason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// The process id the holder wrote, as text of digits; empty when the file holds none.
std::string HolderOf(int fd) {
  char text[kPidTextMax] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string pid;
  for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
  return pid;
}

}  // namespace

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  // Closing the file lets its lock go.
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::Result DataFolderLock::Take(const std::string& folder) {
  if (fd_ >= 0) return {Outcome::Taken, {}};
  const std::string path = folder + "/" + kFileName;
  // Never through a link: the lock is this folder's own file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
  if (fd < 0) return {Outcome::Failed, SystemReason(("cannot open " + path).c_str())};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Result result = errno == EWOULDBLOCK ? Result{Outcome::InUse, HolderOf(fd)}
                                         : Result{Outcome::Failed, SystemReason(("cannot lock " + path).c_str())};
    ::close(fd);
    return result;
  }
  fd_ = fd;
  // The holder's id is only for the message of a later start: a failure to write it is no fault.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
  return {Outcome::Taken, {}};
}

}  // namespace eng
