#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace orvek {

struct UnzipOptions {
  // A set flag stops the unpack between blocks and between entries.
  const std::atomic<bool>* interrupt = nullptr;
  // Paths relative to the destination that belong to someone else ("cache", "update.ru"): an
  // entry at one of them or below one, or a file entry above one (it would take a folder's place),
  // refuses the archive. Compared without regard to ASCII letter case, as a case-blind file system
  // would.
  std::vector<std::string> reserved;
};

// Why an unpack ended, for the line that reports it.
struct UnzipReport {
  enum class Failure {
    None,
    // The archive cannot be opened, or its directory is damaged.
    Archive,
    // An entry names a path outside the destination, a link or another special file.
    Refused,
    // An entry would land on one of the reserved paths.
    Reserved,
    // An entry cannot be read (damaged data, a wrong checksum).
    Entry,
    // The disk refused a write or a folder; error holds the system's reason.
    Write,
    Interrupted,
  };
  Failure failure = Failure::None;
  // The entry at fault.
  std::string entry;
  // The system's error number of a refused write or folder.
  int error = 0;
  // The uncompressed size of all entries, as the archive's directory gives it; 0 when the
  // directory was not read to its end.
  unsigned long long unpackedBytes = 0;
};

// Whether a relative "/"-separated path (a folder when folder is set) lands on, in or over one of
// the reserved paths, as UnzipOptions::reserved describes.
bool landsOnReserved(const std::string& path, bool folder, const std::vector<std::string>& reserved);

// Unpacks a zip archive into destFolder, entry by entry, streaming each file in blocks. The
// archive's directory is read first, and a refused entry (an absolute path, a "." or ".."
// component, a backslash, a control character, a name longer than 259 bytes, a link or another
// special file, or a reserved path) refuses the whole archive before anything is written, so that
// nothing lands outside destFolder or on what the options reserve. Missing parent folders are
// created.
// 0 on success; -1 when the archive cannot be opened, is refused, an entry fails or it was
// interrupted; the report, when given, says which.
[[nodiscard]] int createDirFromZip(const char* destFolder, const char* archivePath, const UnzipOptions& options = {},
                                   UnzipReport* report = nullptr);

}  // namespace orvek
