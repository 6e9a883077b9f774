#include "screens/world/MailTexts.h"

#include <ctime>

#include "core/TextConvert.h"
#include "player/MailInfo.h"

namespace {

constexpr int64_t kMillis = 1000;

// Bytes of the UTF-8 sequence that starts with lead, and the UTF-16 units its character takes.
void SequenceOf(unsigned char lead, size_t& bytes, int32_t& units) {
  if (lead >= 0xF0) {
    bytes = 4;
    units = 2;
  } else if (lead >= 0xE0) {
    bytes = 3;
    units = 1;
  } else if (lead >= 0xC0) {
    bytes = 2;
    units = 1;
  } else {
    bytes = 1;
    units = 1;
  }
}

}  // namespace

std::string MailTexts::DateText(int64_t fromTimeMs) {
  int64_t seconds = fromTimeMs / kMillis;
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
  int32_t kept = 0;
  size_t at = 0;
  while (at < content.size()) {
    size_t bytes = 1;
    int32_t units = 1;
    SequenceOf(static_cast<unsigned char>(content[at]), bytes, units);
    if (kept + units > limit || at + bytes > content.size()) break;  // no character is split
    kept += units;
    at += bytes;
  }
  return content.substr(0, at) + std::string(kCutSuffix);
}
