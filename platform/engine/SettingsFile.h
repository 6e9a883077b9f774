#pragma once
#include <string>
#include <string_view>

namespace eng {

// A settings file of "key=value" lines under a relative path: the copy in the data folder
// overrides the built-in one under resources/ key by key. Read on each call, so a setting is
// never kept in memory longer than its use. The last line naming a key wins, "#" starts a comment
// line, and a missing key answers empty.
class SettingsFile {
 public:
  static std::string Get(std::string_view relativePath, std::string_view key);
};

}  // namespace eng
