#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace orvek {

// One path an unpack makes below its destination, "/"-separated and without a trailing "/".
struct StagedEntry {
  std::string path;
  bool folder = false;
  unsigned long long size = 0;  // of a file, as the archive's directory gives it
};

// What an archive's directory says the unpack will make, read before anything is written.
struct UnzipPlan {
  // Every folder (those the archive lists and those its names imply) before what it holds, then
  // the files in the archive's order; a name listed twice once, with its last size.
  std::vector<StagedEntry> entries;
  unsigned long long files = 0;
  unsigned long long folders = 0;
  unsigned long long bytes = 0;      // the files' uncompressed size
  unsigned long long nameBytes = 0;  // the length of all names
};

struct UnzipOptions {
  // A set flag stops the unpack between blocks and between entries.
  const std::atomic<bool>* interrupt = nullptr;
  // Paths relative to the destination that belong to someone else ("cache", "update.ru"): an
  // entry at one of them or below one, or a file entry above one (it would take a folder's place),
  // refuses the archive. Compared without regard to ASCII letter case, as a case-blind file system
  // would.
  std::vector<std::string> reserved;
  // Asked once the directory is read and checked, before anything is written; answering false
  // ends the unpack (Failure::Declined), the caller having said why.
  std::function<bool(const UnzipPlan& plan)> beforeWrite;
  // Told the number of the plan's entries made so far, after each one.
  std::function<void(size_t made)> progress;
};

// Why an unpack ended, for the line that reports it.
struct UnzipReport {
  enum class Failure {
    None,
    // The archive cannot be opened, or its directory is damaged.
    Archive,
    // The archive's end record and its directory disagree (the count of entries, or where the
    // directory ends); detail says how.
    Directory,
    // An entry names a path outside the destination, a link or another special file.
    Refused,
    // An entry would land on one of the reserved paths.
    Reserved,
    // An entry cannot be read (damaged data, a wrong checksum).
    Entry,
    // The disk refused a write or a folder; error holds the system's reason.
    Write,
    // The options' beforeWrite declined.
    Declined,
    Interrupted,
  };
  Failure failure = Failure::None;
  // The entry at fault.
  std::string entry;
  // What disagreed, for Failure::Directory.
  std::string detail;
  // The system's error number of a refused write or folder.
  int error = 0;
  // The uncompressed size of all entries, as the archive's directory gives it; 0 when the
  // directory was not read to its end.
  unsigned long long unpackedBytes = 0;
  // What the directory says the unpack makes; filled once the directory is read and checked.
  UnzipPlan plan;
};

// Whether a relative "/"-separated path (without a trailing "/") is one an unpack may make: no
// empty, "." or ".." component, no backslash or control character, not absolute.
bool safeEntryName(const std::string& path);

// Whether a relative "/"-separated path (a folder when folder is set) lands on, in or over one of
// the reserved paths, as UnzipOptions::reserved describes.
bool landsOnReserved(const std::string& path, bool folder, const std::vector<std::string>& reserved);

// Unpacks a zip archive into destFolder, entry by entry, streaming each file in blocks. The
// archive's directory is read first and checked against its end record, and a refused entry (an
// absolute path, a "." or ".." component, a backslash, a control character, a name longer than
// 259 bytes, a link or another special file, or a reserved path) refuses the whole archive before
// anything is written, so that nothing lands outside destFolder or on what the options reserve.
// Then every folder is made, then every file written.
// 0 on success; -1 when the archive cannot be opened, is refused, an entry fails or it was
// interrupted; the report, when given, says which.
[[nodiscard]] int createDirFromZip(const char* destFolder, const char* archivePath, const UnzipOptions& options = {},
                                   UnzipReport* report = nullptr);

}  // namespace orvek
