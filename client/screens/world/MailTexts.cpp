/*
 * Turns a mail's sending time and content into the short texts that a mail item shows, keeping no
 * state between calls.
 */
#include "screens/world/MailTexts.h"

#include <ctime>

#include "core/TextConvert.h"
#include "player/MailInfo.h"

namespace {

constexpr int64_t kMillis = 1000;

}  // namespace

std::string MailTexts::DateText(int64_t fromTimeMs) {
  int64_t seconds = fromTimeMs / kMillis;
  // Division truncates toward zero, so -1 ms gives 0 and has to drop to -1, shown as "1970-01-01
  // 07:59:59".
  if (fromTimeMs % kMillis < 0) --seconds;  // floor, also before 1970
  const std::time_t shifted = static_cast<std::time_t>(seconds + kUtcPlus8Seconds);
  std::tm parts{};
  if (!gmtime_r(&shifted, &parts)) return {};
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

int32_t MailTexts::Utf16Length(std::string_view text) {
  return static_cast<int32_t>(TextConvert::Utf16FromUtf8(text).size());
}

std::string MailTexts::ContentText(const std::string& content, int32_t type) {
  const int32_t limit = type == MailInfo::kSystemMailType ? kSystemContentLimit : kPlayerContentLimit;
  if (Utf16Length(content) <= limit) return content;
  // The limit counts UTF-16 units while substr cuts bytes, hence the conversion; the suffix comes
  // on top of the limit.
  return content.substr(0, TextConvert::Utf8PrefixWithin(content, static_cast<size_t>(limit))) +
         std::string(kCutSuffix);
}
