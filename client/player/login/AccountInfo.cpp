#include "player/login/AccountInfo.h"

#include "core/TextConvert.h"

namespace Games::CharacterLogic {

std::string AccountInfo::Base64Encode(std::string_view text) {
  return TextConvert::Base64Encode(TextConvert::Base64Encode(text));
}

std::optional<std::string> AccountInfo::Base64Decode(std::string_view encoded) {
  const auto once = TextConvert::Base64Decode(encoded);
  if (!once) return std::nullopt;
  return TextConvert::Base64Decode(*once);
}

}  // namespace Games::CharacterLogic
