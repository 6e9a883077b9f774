#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The mailbox's texts, as pure rules. Lengths count UTF-16 code units, as the game has always
// counted characters; a cut never splits a character.
namespace MailTexts {

inline constexpr int32_t kPlayerContentLimit = 8;
inline constexpr int32_t kSystemContentLimit = 14;
inline constexpr std::string_view kCutSuffix = " ...";
inline constexpr int64_t kUtcPlus8Seconds = 8 * 3600;

// The sending time in UTC+8 whatever the device's zone: "1970-01-01 08:00:00" for 0.
std::string DateText(int64_t fromTimeMs);
// The content as a mail item shows it: a system mail (type 3) up to 14 units, any other up to
// 8; a longer content keeps what fits and takes the suffix.
std::string ContentText(const std::string& content, int32_t type);
// Length of a UTF-8 text in UTF-16 code units.
int32_t Utf16Length(std::string_view text);

}  // namespace MailTexts
