#pragma once
#include <string>
#include <string_view>

// Texts from outside the client (a name or a mail the server sends, a server list's line, what
// a player typed) as a log line shows them: on one line and readable whatever their bytes.
class LogText {
 public:
  // The text with each control character and each byte that starts no whole UTF-8 character
  // written as a code: a byte as \xNN (a control byte below 0x20, DEL, an invalid byte), a
  // control character of U+0080 to U+009F as \uNNNN; a backslash is doubled, so that a code in
  // the line always stands for such a byte. Every other character stays as it is.
  static std::string Escaped(std::string_view text);
};
