#pragma once
#include <sys/statvfs.h>
#include <sys/types.h>

#include <functional>
#include <string>

// File-system helpers of the updater. None of them follows a link: a link at a path the updater
// writes or removes is itself removed, never what it points to.
namespace orvek {

// 0 when the path is a folder already or was created; -1 when it exists as something else or
// cannot be created (errno tells why).
[[nodiscard]] int orvek_mkdir(const char* path);
// Creates every folder along the path; stops at the first failure and returns it.
int orvek_mkpath(const char* path);
// Removes a file or an empty folder; the system's result.
[[nodiscard]] int orvek_remove(const char* path);
// Removes whatever stands at the path: a folder with all it holds, a file, a link (not what it
// points to), a FIFO. A trailing "/" is dropped first, so that a link there is not followed.
// False when something stays (errno tells why).
[[nodiscard]] bool orvek_clear(const std::string& path);
// Clears the path for a file of the updater's own: whatever stands there and is not a plain file
// is removed (orvek_clear). False when something stays.
[[nodiscard]] bool orvek_clear_for_file(const std::string& path);
// Makes the path a folder of the updater's own: whatever stands there and is not a folder (a
// link to one among them) is removed first. False when it is not a folder afterwards.
[[nodiscard]] bool orvek_clear_for_folder(const std::string& path);
// Writes the text to path and flushes it to disk; false when any step fails. Whatever stands at
// the path is cleared first (orvek_clear_for_file).
[[nodiscard]] bool orvek_write_synced(const std::string& path, const std::string& content);
// Writes the text to path through a temporary file in the same folder, flushed to disk and
// renamed over the target, the folder synced after, so a reader sees either the old or the whole
// new content; false when any step fails. Whatever stands at the path or at the temporary file's
// is cleared first (orvek_clear_for_file).
[[nodiscard]] bool orvek_write_atomic(const std::string& path, const std::string& content);
// Renames from over to (a file over a file, or onto a free path); false when the system refuses
// (errno tells why). Every rename of an install goes through here.
[[nodiscard]] bool orvek_rename(const std::string& from, const std::string& to);
// Creates (or truncates) a file for writing in a folder the updater made itself, where nothing
// but what it wrote stands: never through a link. A descriptor, or -1 (errno tells why).
[[nodiscard]] int orvek_create(const std::string& path, mode_t mode = 0644);
// Opens a file of the updater's own for writing (flags add O_APPEND or O_TRUNC), never through a
// link and never blocking on a FIFO: a descriptor of a plain file, or -1 (errno tells why).
[[nodiscard]] int orvek_open_own(const std::string& path, int flags, mode_t mode = 0644);

// The room on the file system that holds a path; false when it cannot be asked.
struct Room {
  unsigned long long freeBytes = 0;
  // Free inodes; ignored where the file system does not count them (countsInodes false).
  unsigned long long freeInodes = 0;
  bool countsInodes = false;
  // What a file's last part or a folder takes at least.
  unsigned long long blockSize = 4096;
};
[[nodiscard]] bool orvek_room(const std::string& path, Room& room);
// Whether the folder can be written to (files made, renamed and removed in it); errno tells why
// not.
[[nodiscard]] bool orvek_writable(const std::string& folder);

// The system calls behind the helpers above that a full disk, a file system out of inodes or a
// folder the updater cannot write makes fail; a test replaces them to meet those faults, also
// where running as root lets every folder be written. Set while no update runs.
struct FileSystemCalls {
  std::function<int(const char* path, struct statvfs* out)> statvfs;
  std::function<int(const char* path, int mode)> access;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path, mode_t mode)> mkdir;
  std::function<int(const char* path, int flags, mode_t mode)> open;

  static FileSystemCalls System();
};
void setFileSystemCallsForTests(FileSystemCalls calls);

// Where a kill would cut an install short: before each of its renames ("rename", the target),
// before each folder it makes in the game folder ("folder", the folder), before each file the
// unpack writes ("unpack", the file) and before its archive leaves the cache ("clean", the
// archive). Tests stand in for a kill by throwing from the hook, which stops the install right
// there; nothing is set otherwise.
using FaultHook = std::function<void(const char* step, const std::string& path)>;
void setFaultHookForTests(FaultHook hook);
void faultPoint(const char* step, const std::string& path);

}  // namespace orvek
