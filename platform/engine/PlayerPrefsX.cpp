#include "engine/PlayerPrefsX.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace eng {
namespace {

// Layout: "<count>:" then "<byte length>:<bytes>" per element, all lengths in decimal.
void AppendLength(size_t n, std::string& out) {
  out += std::to_string(n);
  out += ':';
}

std::optional<size_t> TakeLength(std::string_view& in) {
  size_t n = 0;
  auto [ptr, ec] = std::from_chars(in.data(), in.data() + in.size(), n);
  if (ec != std::errc() || ptr == in.data() + in.size() || *ptr != ':') return std::nullopt;
  in.remove_prefix(static_cast<size_t>(ptr - in.data()) + 1);
  return n;
}

std::optional<std::vector<std::string>> Decode(std::string_view in) {
  auto count = TakeLength(in);
  // Every element takes at least two bytes ("0:"), which bounds a bogus count.
  if (!count || *count > in.size() / 2) return std::nullopt;
  std::vector<std::string> values;
  values.reserve(*count);
  for (size_t i = 0; i < *count; ++i) {
    auto length = TakeLength(in);
    if (!length || *length > in.size()) return std::nullopt;
    values.emplace_back(in.substr(0, *length));
    in.remove_prefix(*length);
  }
  if (!in.empty()) return std::nullopt;
  return values;
}

}  // namespace

void PlayerPrefsX::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
  std::string encoded;
  AppendLength(values.size(), encoded);
  for (const auto& v : values) {
    AppendLength(v.size(), encoded);
    encoded += v;
  }
  PlayerPrefs::SetString(key, encoded);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const std::string& key) {
  // Absent keys and keys of another type read as the empty default.
  const std::string encoded = PlayerPrefs::GetString(key);
  if (encoded.empty()) return {};
  if (auto values = Decode(encoded)) return std::move(*values);
  Debug::LogError("preferences: the string array under " + key + " is unreadable");
  return {};
}

}  // namespace eng
