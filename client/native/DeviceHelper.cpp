/*
 * Answers the game's questions about the device and starts device-only actions, asking the engine
 * for the platform anew on every call. On the iPhone player a call goes to the plug-in's C
 * function; elsewhere it gives a constant, a login setting, an empty text or false, or does
 * nothing. Plug-in texts pass through Take, which owns and frees them. No state is kept here, so a
 * platform set by NativeBridge::Start changes the answers from then on.
 */
#include "native/DeviceHelper.h"

#include <cstdlib>

#include "Libraries/DevicePlugin.h"
#include "core/roots/Utils.h"
#include "engine/Application.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginSettings.h"

namespace {

// Takes over a plug-in text; null reads as none.
std::optional<std::string> Take(char* native) {
  // Tested first because building a std::string from a null pointer is undefined.
  if (!native) return std::nullopt;
  std::string text(native);
  // Freed after the copy is made. The pointer must come from malloc's family and be handed over
  // once, or this corrupts the heap.
  std::free(native);
  return text;
}

// Null and empty text both come out empty here; a caller that must tell them apart uses Take
// itself, as GetMacAddress does.
std::string TakeText(char* native) { return Take(native).value_or(std::string()); }

}  // namespace

const std::string DeviceHelper::PPChannelID = "12";

bool DeviceHelper::OnDevice() { return eng::Application::platform() == eng::RuntimePlatform::IPhonePlayer; }

std::string DeviceHelper::GetChannelID() { return OnDevice() ? TakeText(_getChannelID()) : std::string(kChannelId); }
// Off the device this is the channel id, so "1".
std::string DeviceHelper::GetSystemName() { return OnDevice() ? TakeText(_getSystemName()) : GetChannelID(); }
std::string DeviceHelper::GetNetWorkProvider() {
  return OnDevice() ? TakeText(_getNetworkProvider()) : std::string(kNetworkProvider);
}
std::string DeviceHelper::GetUserContry() { return OnDevice() ? TakeText(_getUserContry()) : std::string(); }
std::string DeviceHelper::GetUserLocale() { return OnDevice() ? TakeText(_getUserLocale()) : std::string(); }

std::string_view DeviceHelper::NetworkStateText(int state) {
  // Negative states end here, so none of them can index the table: -1 gives "none", 2 gives
  // "wifi", 7 gives "other".
  if (state <= 0) return kNetworkStateTexts[0];
  if (state == 1 || state == 2) return kNetworkStateTexts[state];
  return kNetworkStateTexts[3];
}

std::string DeviceHelper::GetNetworkState() {
  // State 3 off the device selects "other" without asking the plug-in.
  return std::string(NetworkStateText(OnDevice() ? _getNetworkState() : 3));
}
std::string DeviceHelper::GetDeviceName() { return OnDevice() ? TakeText(_getDeviceName()) : std::string(); }
std::optional<std::string> DeviceHelper::GetMacAddress() {
  return OnDevice() ? Take(_getMacAddress()) : Utils::TestMacAddress();
}
std::string DeviceHelper::GetVersionNumber() {
  return OnDevice() ? TakeText(_getVersionNumber()) : std::string(kVersionNumber);
}
std::string DeviceHelper::GetServerListUrl() { return OnDevice() ? TakeText(_getServerListUrl()) : std::string(); }
std::string DeviceHelper::GetUpdateServerUrl() {
  return OnDevice() ? TakeText(_getUpdateServerUrl()) : LoginSettings::Get(LoginSettings::UpdateServerUrl);
}
std::string DeviceHelper::GetUpdateServerRoot() {
  return OnDevice() ? TakeText(_getUpdateServerRoot()) : LoginSettings::Get(LoginSettings::UpdateServerRoot);
}
std::string DeviceHelper::GetNoticeUrl() {
  return OnDevice() ? TakeText(_getNoticeUrl()) : LoginSettings::Get(LoginSettings::NoticeUrl);
}
bool DeviceHelper::IsUseConfigIp() { return OnDevice() && _useConfigIp(); }
std::string DeviceHelper::GetConfigIp() { return OnDevice() ? TakeText(_getConfigIp()) : std::string(); }

void DeviceHelper::SetupAnalytics() {
  if (OnDevice()) _setupAnalytics();
}
void DeviceHelper::InitState() {
  if (OnDevice()) _initState();
}
void DeviceHelper::OpenUMFeed() {
  if (OnDevice()) _openUMFeed();
}
void DeviceHelper::SendTrackPurchase() {
  if (OnDevice()) _sendTrackPurchase();
}
void DeviceHelper::SendTrackLogin() {
  if (OnDevice()) _sendTrackLogin();
}
void DeviceHelper::PrepareToUpdate() {
  if (OnDevice()) _prepareToUpdate();
}
void DeviceHelper::PPLogin() {
  if (OnDevice()) _ppLogin();
}
void DeviceHelper::PPCenter() {
  if (OnDevice()) _ppCenter();
}

int32_t DeviceHelper::IAPStyle() { return OnDevice() ? _iapStyle() : kAppStoreStyle; }

// OnDevice is tested first, so off the device neither the plug-in nor GetMe, which creates the
// player on first use, is reached. The paying account is the accountID that SetLoginData stored.
bool DeviceHelper::IAppPayBuy(const std::string& orderId, int32_t waresId) {
  // The service charges the logged-in account, so that only its payer can have the order credited.
  return OnDevice() &&
         _iAppPayBuy(orderId.c_str(), waresId, Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID);
}

bool DeviceHelper::PPBuy(int32_t price, const std::string& orderId, const std::string& goodsName,
                         const std::string& userId, int32_t zoneId) {
  return OnDevice() && _ppBuy(price, orderId.c_str(), goodsName.c_str(), userId.c_str(), zoneId);
}
