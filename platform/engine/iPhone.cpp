/*
 * Records flagged paths in a sorted set. Marking and lookup both go through Normal, so different
 * spellings of one path match.
 */
#include "engine/iPhone.h"

#include <filesystem>
#include <set>

#include "engine/Reset.h"

namespace eng {
namespace {

std::set<std::string>& Flags() {
  static std::set<std::string> flags;
  // Runs on the first use alone, so the reset hook is registered once.
  static const bool hooked = [] {
    OnReset([] { flags.clear(); });
    return true;
  }();
  (void)hooked;
  return flags;
}

std::string Normal(const std::string& path) {
  // Works on the text alone: "a/./b/" becomes "a/b/", then loses its slash.
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

void iPhone::SetNoBackupFlag(const std::string& path) { Flags().insert(Normal(path)); }

bool iPhone::HasNoBackupFlag(const std::string& path) { return Flags().count(Normal(path)) != 0; }

std::vector<std::string> iPhone::NoBackupPaths() { return {Flags().begin(), Flags().end()}; }

}  // namespace eng
