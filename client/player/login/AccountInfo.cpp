/*
 * Forwards both directions of the login encoding to base::AccountRule; a failed decode returns an
 * empty optional.
 */
#include "player/login/AccountInfo.h"

#include "base/AccountRule.h"

namespace Games::CharacterLogic {

std::string AccountInfo::Base64Encode(std::string_view text) { return base::AccountRule::Encode(text); }

std::optional<std::string> AccountInfo::Base64Decode(std::string_view encoded) {
  return base::AccountRule::Decode(encoded);
}

}  // namespace Games::CharacterLogic
