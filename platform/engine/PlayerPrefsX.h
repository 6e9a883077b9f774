#pragma once
#include <string>
#include <vector>

namespace eng {

// String arrays kept in the preference store as one string preference. Main thread only.
// Each element is stored with its byte length, so any strings read back as written (empty ones,
// ones holding separators or line breaks).
class PlayerPrefsX {
 public:
  static void SetStringArray(const std::string& key, const std::vector<std::string>& values);
  // The array stored under the key; empty when absent, not a string, or unreadable (the last
  // with an error log).
  static std::vector<std::string> GetStringArray(const std::string& key);
};

}  // namespace eng
