/*
 * Hands each lookup to the engine's settings reader, caching nothing here.
 */
#include "Libraries/DeviceSettings.h"

#include "engine/SettingsFile.h"

std::string DeviceSettings::Get(std::string_view key) { return eng::SettingsFile::Get(kFileName, key); }
