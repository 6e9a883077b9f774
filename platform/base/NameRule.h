#pragma once
#include <cstdint>
#include <string_view>

namespace base {

// The one rule for a player's name, for the client's name forms and for the local game server
// before it stores one (a new player's name, a rename), so that no name shown to other players
// hides itself or turns the text around it. A name has at most Limits::kNameChars UTF-16 units
// (base::Utf16), at least one character that is not a space, and only printable characters:
// no byte that is not UTF-8, no control character, no mark that sets the direction of the text
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), no other invisible format
// character (soft hyphen, zero-width spaces and joiners, word joiners, line and paragraph
// separators, the byte-order mark, tags), no private-use character and no noncharacter.
// A form may be stricter (the rename window takes letters, digits and ideographs only).
class NameRule {
 public:
  enum Result : int32_t { Valid = 0, Blank = 1, TooLong = 2, BadCharacter = 3 };

  static Result Check(std::string_view name);
};

}  // namespace base
