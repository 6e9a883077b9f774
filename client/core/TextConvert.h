#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/RuntimeText.h"

// Text helpers that behave like the original runtime's, so that data and messages read the same.
class TextConvert {
 public:
  // The number forms, white space and byte order mark of base::RuntimeText, which the table rows
  // of the client and the game server read by.
  using FormatException = base::RuntimeText::FormatException;
  using OverflowException = base::RuntimeText::OverflowException;
  static int32_t ParseInt32(std::string_view text);
  static float ParseSingle(std::string_view text);
  static bool IsWhiteSpace(char c);
  static std::string_view Trim(std::string_view text);
  static std::string_view WithoutByteOrderMark(std::string_view text);

  // Composite formatting ("{0}", "{1,-5}", "{{"), never raising: a placeholder that is malformed
  // or names a missing argument stays in the text as written. An alignment counts the argument's
  // UTF-16 units, as the original runtime pads.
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
