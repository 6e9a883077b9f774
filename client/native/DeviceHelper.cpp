#include "native/DeviceHelper.h"

#include "player/login/LoginSettings.h"

const std::string DeviceHelper::PPChannelID = "12";

std::string DeviceHelper::GetChannelID() { return std::string(kChannelId); }
std::string DeviceHelper::GetSystemName() { return GetChannelID(); }
std::string DeviceHelper::GetNetWorkProvider() { return std::string(kNetworkProvider); }
std::string DeviceHelper::GetUserContry() { return {}; }
std::string DeviceHelper::GetUserLocale() { return {}; }
std::string DeviceHelper::GetNetworkState() { return std::string(kNetworkStateTexts[3]); }
std::string DeviceHelper::GetDeviceName() { return {}; }
std::string DeviceHelper::GetVersionNumber() { return std::string(kVersionNumber); }
std::string DeviceHelper::GetServerListUrl() { return {}; }
std::string DeviceHelper::GetUpdateServerUrl() { return LoginSettings::Get(LoginSettings::UpdateServerUrl); }
std::string DeviceHelper::GetUpdateServerRoot() { return LoginSettings::Get(LoginSettings::UpdateServerRoot); }
std::string DeviceHelper::GetNoticeUrl() { return LoginSettings::Get(LoginSettings::NoticeUrl); }
bool DeviceHelper::IsUseConfigIp() { return false; }
std::string DeviceHelper::GetConfigIp() { return {}; }
