#include "base/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/SafeFileCalls.h"

namespace base {

namespace {

SafeFileCalls& Calls() {
  static SafeFileCalls calls = SafeFileCalls::System();
  return calls;
}

SafeFile::Result Failed(SafeFile::Step step, const std::string& what, int error) {
  return {step, what + " (" + std::strerror(error) + ")", false};
}

// The whole content, however many pieces the system takes it in.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = Calls().write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // No progress and no reason: the disk takes no more.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// WriteSynced, its errors naming the file as what ("the temporary file ", say) and its path.
SafeFile::Result WriteAndSync(const std::string& path, std::string_view content, mode_t mode, std::string_view what) {
  using Step = SafeFile::Step;
  const std::string named = std::string(what) + path;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    const int error = errno;
    return Failed(Step::Open, "cannot create " + named, error);
  }
  SafeFile::Result result;
  if (!WriteAll(fd, content)) {
    const int error = errno;
    result = Failed(Step::Write, "cannot write " + named, error);
  } else if (Calls().fsync(fd) != 0) {
    const int error = errno;
    result = Failed(Step::Sync, "cannot sync " + named + " to the disk", error);
  }
  // A failed close may be the first report of a failed write; it is never retried.
  if (Calls().close(fd) != 0 && result.Written()) {
    const int error = errno;
    result = Failed(Step::Close, "cannot close " + named, error);
  }
  if (!result.Written()) ::unlink(path.c_str());
  return result;
}

// Something stands at the path, whatever it is (a dangling link too).
bool Stands(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

SafeFileCalls SafeFileCalls::System() {
  return {[](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
          [](int fd) { return ::fsync(fd); }, [](int fd) { return ::close(fd); },
          [](const char* from, const char* to) { return ::rename(from, to); }};
}

void SetSafeFileCallsForTests(SafeFileCalls calls) { Calls() = std::move(calls); }

SafeFile::Result SafeFile::WriteSynced(const std::string& path, std::string_view content, mode_t mode) {
  return WriteAndSync(path, content, mode, "");
}

SafeFile::Result SafeFile::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return Failed(Step::SyncFolder, "cannot open the folder " + folder, error);
  }
  Result result;
  // A file system that cannot sync a folder says so with these; it has nothing to sync.
  if (Calls().fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    const int error = errno;
    result = Failed(Step::SyncFolder, "cannot sync the folder " + folder, error);
  }
  ::close(fd);
  return result;
}

SafeFile::Result SafeFile::Replace(const std::string& path, std::string_view content, mode_t mode,
                                   const BeforeRename& beforeRename, Obstacle obstacle) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return {Step::CreateFolder, "cannot create the folder " + folder.string() + " (" + ec.message() + ")", false};
  std::string temporary = path + std::string(kTemporarySuffix);
  // One left by a crash is stale; whatever stands there (a link too) goes, not what it points to.
  ::unlink(temporary.c_str());
  for (int n = 1; obstacle == Obstacle::Avoid && n <= kAvoidingNames && Stands(temporary); ++n) {
    temporary = path + std::string(kTemporarySuffix) + "." + std::to_string(n);
    ::unlink(temporary.c_str());
  }
  if (Result written = WriteAndSync(temporary, content, mode, "the temporary file "); !written.Written())
    return written;
  if (beforeRename && !beforeRename(temporary)) return {Step::None, {}, true};
  if (Calls().rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failed(Step::Rename, "cannot replace " + path + " with " + temporary, error);
  }
  Result synced = SyncFolder(folder.string());
  if (!synced.Written()) synced.error += "; " + path + " holds the new content but may lose it to a power cut";
  return synced;
}

}  // namespace base
