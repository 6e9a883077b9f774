#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Games::CharacterLogic {

// One account of the maker's account system as the client remembers it. Passwords never live
// here: a form encodes one, sends it and forgets it.
class AccountInfo {
 public:
  AccountInfo() = default;
  AccountInfo(std::string name, int64_t accountId, int32_t listIndex = -1)
      : name(std::move(name)), accountId(accountId), listIndex(listIndex) {}

  // The user name, in the login encoding when a form made the record.
  std::string name;
  int64_t accountId = -1;
  // Position in the recently-used list, 0 the most recent.
  int32_t listIndex = -1;

  // The login encoding the server expects: Base64 of the UTF-8 bytes, then Base64 of that.
  static std::string Base64Encode(std::string_view text);
  // Undoes Base64Encode; nothing when the text is not in that encoding.
  static std::optional<std::string> Base64Decode(std::string_view encoded);
};

}  // namespace Games::CharacterLogic
