/*
 * Reads the login settings as text, switches or counts; the typed readers go through Get, so a
 * missing key reaches them as an empty string and gives the caller's default.
 */
#include "player/login/LoginSettings.h"

#include <charconv>

#include "engine/Debug.h"
#include "engine/SettingsFile.h"

std::string LoginSettings::Get(std::string_view key) { return eng::SettingsFile::Get(FileName, key); }

bool LoginSettings::GetBool(std::string_view key, bool defaultValue) {
  const std::string v = Get(key);
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return defaultValue;
}

size_t LoginSettings::GetCount(std::string_view key, size_t defaultValue) {
  const std::string v = Get(key);
  if (v.empty()) return defaultValue;
  size_t count = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), count);
  // Parsing stops at the first unusable character, so "12x" yields 12 and only the end check
  // refuses it; "0" is refused too.
  if (error == std::errc() && end == v.data() + v.size() && count > 0) return count;
  eng::Debug::LogError("Login setting " + std::string(key) + " is \"" + v + "\", not a positive whole number; " +
                       std::to_string(defaultValue) + " is used. Set it in " + std::string(FileName) +
                       " of the data folder");
  return defaultValue;
}
