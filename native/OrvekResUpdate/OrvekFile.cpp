/*
 * Makes, clears, writes and renames files and folders for an install, reporting failure by return
 * value, mostly with errno set. The clearing functions look at a path with lstat, so a link is
 * treated as itself and not as its target; the writers call them first to get a wrong kind of
 * entry out of the way. Some system calls go through a replaceable table, and renames announce
 * themselves to faultPoint beforehand, so tests can make steps fail or stop between them.
 */
#include "OrvekResUpdate/OrvekFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/SafeFile.h"

namespace orvek {

namespace {
// The game reads the installed files; nothing of them is secret.
constexpr mode_t kFileMode = 0644;

// Holds statvfs, access, rename, mkdir and open only; stat, lstat, unlink and remove_all go
// straight to the system, so replacing the table does not affect them.
FileSystemCalls& calls() {
  static FileSystemCalls current = FileSystemCalls::System();
  return current;
}

// With a trailing "/", lstat would follow a link to its folder. The root "/" is kept as it is.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
}  // namespace

FileSystemCalls FileSystemCalls::System() {
  return {[](const char* path, struct statvfs* out) { return ::statvfs(path, out); },
          [](const char* path, int mode) { return ::access(path, mode); },
          [](const char* from, const char* to) { return ::rename(from, to); },
          [](const char* path, mode_t mode) { return ::mkdir(path, mode); },
          [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }};
}

void setFileSystemCallsForTests(FileSystemCalls replacement) { calls() = std::move(replacement); }

// Uses stat, so a link to a folder counts as an existing folder, unlike in orvek_clear_for_folder.
// Anything else under that name fails with EEXIST.
int orvek_mkdir(const char* path) {
  if (!path || !*path) return -1;
  struct stat st {};
  if (stat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    errno = EEXIST;
    return -1;
  }
  if (calls().mkdir(path, 0777) == 0) return 0;
  // Saved because the stat below may overwrite it.
  const int error = errno;
  // Another caller may have created it in between.
  if (error == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  errno = error;
  return -1;
}

// Makes each parent in turn and stops at the first failure, leaving those already made.
// "/data//x/" makes "/data", skips the doubled slash, then makes "/data//x".
int orvek_mkpath(const char* path) {
  if (!path || !*path) return -1;
  std::string full(path);
  for (size_t pos = full.find('/', 1); pos != std::string::npos; pos = full.find('/', pos + 1)) {
    if (full[pos - 1] == '/') continue;
    std::string prefix = full.substr(0, pos);
    if (int r = orvek_mkdir(prefix.c_str()); r != 0) return r;
  }
  // A final "/" means the loop has already made the last folder.
  if (full.back() == '/') return 0;
  return orvek_mkdir(full.c_str());
}

int orvek_remove(const char* path) { return path ? std::remove(path) : -1; }

// Removes whatever is at the path, a folder with all its contents. A path that does not exist
// counts as cleared.
bool orvek_clear(const std::string& given) {
  const std::string path = withoutTrailingSlash(given);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 || errno == ENOENT;
  // remove_all removes the links inside a folder, never what they point to.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  // Passed on through errno so that callers read this failure like that of the other calls.
  if (ec) errno = ec.value();
  return !ec;
}

// Leaves a regular file in place for the writer to replace. It also gives true when lstat fails,
// leaving the write that follows to report the trouble.
bool orvek_clear_for_file(const std::string& given) {
  const std::string path = withoutTrailingSlash(given);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  return orvek_clear(path);
}

// A real folder stays with its contents; a file or a link, even one to a folder, is removed and a
// new folder made.
bool orvek_clear_for_folder(const std::string& given) {
  const std::string path = withoutTrailingSlash(given);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  if (!orvek_clear(path)) return false;
  if (calls().mkdir(path.c_str(), 0777) == 0) return true;
  const int error = errno;
  // A failed mkdir is still a success if a folder is there by now; errno keeps mkdir's reason, not
  // lstat's.
  const bool made = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  errno = error;
  return made;
}

bool orvek_write_synced(const std::string& path, const std::string& content) {
  return orvek_clear_for_file(path) && base::SafeFile::WriteSynced(path, content, kFileMode).Written();
}

bool orvek_write_atomic(const std::string& path, const std::string& content) {
  // The temporary name is cleared too, since a folder or link left there would stand in the way of
  // the new file.
  if (!orvek_clear_for_file(path) || !orvek_clear_for_file(path + std::string(base::SafeFile::kTemporarySuffix))) {
    return false;
  }
  // The same kill point as every other rename of an install.
  const auto beforeRename = [&path](const std::string&) {
    faultPoint("rename", path);
    return true;
  };
  return base::SafeFile::Replace(path, content, kFileMode, beforeRename).Written();
}

bool orvek_rename(const std::string& from, const std::string& to) {
  faultPoint("rename", to);
  return calls().rename(from.c_str(), to.c_str()) == 0;
}

int orvek_create(const std::string& path, mode_t mode) {
  // O_TRUNC empties an existing file, and O_NOFOLLOW makes the open fail if the last part of the
  // path is a link.
  return calls().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Opens for writing, adding the caller's flags to the fixed ones, and accepts regular files only.
// The check is made on the open descriptor, so it concerns the very file that will be written. On
// success the caller has to close the descriptor.
int orvek_open_own(const std::string& path, int flags, mode_t mode) {
  // O_NONBLOCK: a FIFO opened for writing with no reader would wait for one.
  const int fd = calls().open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  // The file's writes may block as any other file's.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool orvek_room(const std::string& path, Room& room) {
  struct statvfs st {};
  if (calls().statvfs(path.c_str(), &st) != 0) return false;
  // Widened before multiplying: 4096 times 2,000,000 blocks is 8,192,000,000, more than 32 bits
  // hold. f_bavail counts the blocks open to ordinary users, leaving out the reserved ones.
  room.freeBytes = static_cast<unsigned long long>(st.f_frsize) * st.f_bavail;
  room.freeInodes = st.f_favail;
  // A file system that makes inodes as it needs them gives no total.
  room.countsInodes = st.f_files != 0;
  // A reported size of 0 leaves the caller's blockSize as it was.
  if (st.f_frsize != 0) room.blockSize = st.f_frsize;
  return true;
}

bool orvek_writable(const std::string& folder) {
  // Adding entries to a folder takes both write and search permission.
  return calls().access(withoutTrailingSlash(folder).c_str(), W_OK | X_OK) == 0;
}

namespace {
FaultHook& faultHook() {
  static FaultHook hook;
  return hook;
}
}  // namespace

void setFaultHookForTests(FaultHook hook) { faultHook() = std::move(hook); }

// Does nothing while no hook is set. Callers place it just before the step, so a hook that stops
// there leaves that step undone.
void faultPoint(const char* step, const std::string& path) {
  if (faultHook()) faultHook()(step, path);
}

}  // namespace orvek
