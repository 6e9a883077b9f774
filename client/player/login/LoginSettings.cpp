#include "player/login/LoginSettings.h"

#include "engine/SettingsFile.h"

std::string LoginSettings::Get(std::string_view key) { return eng::SettingsFile::Get(FileName, key); }

bool LoginSettings::GetBool(std::string_view key, bool defaultValue) {
  const std::string v = Get(key);
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return defaultValue;
}
