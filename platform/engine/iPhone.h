#pragma once
#include <string>
#include <vector>

namespace eng {

// The device services the game reaches beside its settings. Keeping a path out of the device's
// backup is a flag on that path; the stand-in records the flags, which tests read. Main thread
// only.
class iPhone {
 public:
  // Marks the file or folder at the path as not to be backed up. A path is kept as given, after
  // lexical normalisation (no "." or ".." parts, no trailing separator).
  static void SetNoBackupFlag(const std::string& path);
  static bool HasNoBackupFlag(const std::string& path);
  // Every marked path, sorted.
  static std::vector<std::string> NoBackupPaths();
};

}  // namespace eng
