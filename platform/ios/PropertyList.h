#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace ios {

// A small reader of XML property lists whose root is a dictionary of strings and integers,
// as the application's configuration files are. Anything else in the file (another value
// type, a nested container, broken markup) makes the whole file unreadable, so a caller never
// acts on half a file.
class PropertyList {
 public:
  using Value = std::variant<std::string, long long>;
  using Dictionary = std::map<std::string, Value>;

  // None when the file cannot be opened or is not such a list.
  static std::optional<Dictionary> ReadFile(const std::string& path);
  static std::optional<Dictionary> Parse(const std::string& xml);
  // The value as text: a string as it stands, an integer in decimal.
  static std::string Text(const Value& value);
};

}  // namespace ios
