#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Text helpers that behave like the original runtime's, so that data and messages read the same.
class TextConvert {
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

  // Composite formatting ("{0}", "{1,-5}", "{{"), never raising: a placeholder that is malformed
  // or names a missing argument stays in the text as written.
  static std::string Format(std::string_view pattern, std::span<const std::string> args);

  // Text as the original runtime counts it: UTF-16 code units. Bytes that are not valid UTF-8
  // become one replacement character each, as that runtime's decoder does. base::Utf16's, by
  // which the game server counts the bounds of what it stores too.
  static std::u16string Utf16FromUtf8(std::string_view text);
  // The bytes of the longest start of the text whose Utf16FromUtf8 takes at most the given units;
  // it never splits a character, so its decoding is the start of the whole text's.
  static size_t Utf8PrefixWithin(std::string_view text, size_t units);

  // Standard Base64 with padding.
  static std::string Base64Encode(std::string_view bytes);
  // Strict standard Base64 with padding; nothing on any other text.
  static std::optional<std::string> Base64Decode(std::string_view text);
};
