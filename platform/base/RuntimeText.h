#pragma once
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace base {

// Text read as the original runtime reads it, on both sides of the wire: its number forms and
// their two errors, its white space, and the byte order mark an editor may put before a file.
// The table rows of the client and of the game server read their cells by these rules.
class RuntimeText {
 public:
  // The text is not a number of the asked form.
  class FormatException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // The text is a number that does not fit the asked type.
  class OverflowException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Optional white space, an optional sign, decimal digits, optional white space.
  static int32_t ParseInt32(std::string_view text);
  // Optional white space, an optional sign, digits with an optional fraction (".5" and "5."
  // included), an optional exponent, optional white space. Tiny values become 0.
  static float ParseSingle(std::string_view text);

  // The white space the number parsers skip: tab, line feed, vertical tab, form feed, carriage
  // return and space.
  static bool IsWhiteSpace(char c);
  static std::string_view Trim(std::string_view text);
  // The text after the UTF-8 byte order mark that an editor may put at its start.
  static std::string_view WithoutByteOrderMark(std::string_view text);
};

}  // namespace base
