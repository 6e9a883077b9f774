/*
 * Answers the scripts' questions about the device, its network and its settings, and passes their
 * commands on to Platform, the payment service and the store. Nothing is remembered between calls
 * here: each answer is worked out anew from the device facts, the interface list or the settings
 * file. Text leaves through NativeText::Copy, so a caller owns every non-null string it gets.
 */
#include "Libraries/DevicePlugin.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "Libraries/DeviceSettings.h"
#include "Libraries/NativeText.h"
#include "Libraries/Platform.h"
#include "ios/DeviceFacts.h"
#include "ios/NetworkInterfaces.h"
#include "ios/PPStore.h"
#include "ios/PaymentRoute.h"
#include "ios/PaymentService.h"
#include "ios/Reachability.h"

namespace {

constexpr const char* kNoCarrier = "Unknow";
constexpr const char* kNoCountry = "Unknown";
constexpr int kDefaultIapStyle = 2;

// An unset key gives an allocated empty string, not null, and it still has to be freed.
char* Setting(std::string_view key) { return NativeText::Copy(DeviceSettings::Get(key)); }

// Takes what follows the first "_" and accepts it only if it is a listed country code. "zh_TW"
// gives "TW" and so "CN"; "en" has no separator, and "en_US_POSIX" leaves "US_POSIX", which is not
// a code, so both give "Unknown".
std::string CountryOf(const std::string& locale) {
  const size_t sep = locale.find('_');
  if (sep == std::string::npos) return kNoCountry;
  const std::string code = locale.substr(sep + 1);
  const auto& codes = ios::DeviceFacts::IsoCountryCodes();
  if (std::find(codes.begin(), codes.end(), code) == codes.end()) return kNoCountry;
  if (code == "HK" || code == "MO" || code == "TW") return "CN";
  return code;
}

// The rfind from position 0 is a prefix test, so loopback addresses do not count; an interface
// with no IPv4 address at all gives false.
bool WifiHasIPv4() {
  const auto* wifi = ios::NetworkInterfaces::Find(ios::NetworkInterfaces::kWifi);
  if (!wifi) return false;
  return std::any_of(wifi->ipv4.begin(), wifi->ipv4.end(),
                     [](const std::string& a) { return a.rfind("127.", 0) != 0; });
}

}  // namespace

extern "C" {

char* _getNetworkProvider() {
  const auto carrier = ios::DeviceFacts::Current().UsableCarrierName();
  return NativeText::Copy(carrier ? *carrier : kNoCarrier);
}

char* _getUserContry() { return NativeText::Copy(CountryOf(ios::DeviceFacts::Current().localeIdentifier)); }
char* _getUserLocale() { return NativeText::Copy(ios::DeviceFacts::Current().localeIdentifier); }

int _getNetworkState() {
  const auto flags = ios::Reachability::FlagsFor(ios::Reachability::kZeroAddress);
  if (!flags) return -1;
  // Tested before the network kind, because the mobile flag may be set on a route that still has
  // to be connected; such a route counts as not reachable.
  if (!(*flags & ios::Reachability::Reachable) || (*flags & ios::Reachability::ConnectionRequired)) return 0;
  if (*flags & ios::Reachability::IsWWAN) return 1;
  return WifiHasIPv4() ? 2 : 3;
}

char* _getSystemName() { return NativeText::Copy(ios::DeviceFacts::Current().systemName); }
char* _getDeviceName() { return NativeText::Copy(ios::DeviceFacts::Current().deviceName); }

char* _getMacAddress() {
  const auto address = Platform::Instance().GetMacAddr();
  return address ? NativeText::Copy(*address) : nullptr;
}

char* _getChannelID() { return Setting(DeviceSettings::kChannelId); }
void _setupAnalytics() { Platform::Instance().SetupAnalytics(); }
void _initState() { Platform::Instance().InitState(); }
bool _useConfigIp() { return true; }
char* _getConfigIp() { return Setting(DeviceSettings::kConfigIp); }
void _openUMFeed() { Platform::Instance().OpenUMFeed(); }
void _sendTrackPurchase() { Platform::Instance().SendTrack(Platform::kPurchaseTrack); }
void _sendTrackLogin() { Platform::Instance().SendTrack(Platform::kLoginTrack); }
char* _getServerListUrl() { return Setting(DeviceSettings::kServerListUrl); }
char* _getUpdateServerUrl() { return Setting(DeviceSettings::kUpdateServerUrl); }
char* _getUpdateServerRoot() { return Setting(DeviceSettings::kUpdateServerRoot); }
char* _getVersionNumber() { return Setting(DeviceSettings::kVersionNumber); }
char* _getNoticeUrl() { return Setting(DeviceSettings::kNoticeUrl); }
void _prepareToUpdate() {}
void _ppLogin() { ios::PPStore::Login(); }
void _ppCenter() {}

int _iapStyle() {
  const std::string text = ios::PaymentRoute::Style();
  int style = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), style);
  // The whole text has to be a number that fits an int. "3" gives 3; "3a" stops early, " 3" fails
  // because from_chars skips no spaces, and a too large number is out of range, so these give 2.
  return text.empty() || ec != std::errc() || ptr != text.data() + text.size() ? kDefaultIapStyle : style;
}

bool _iAppPayBuy(const char* orderId, int waresId, long long payer) {
  // A null order is answered with false before the payment service is even fetched.
  return orderId && ios::PaymentService::Instance().Pay(orderId, waresId, payer);
}
// The PP store's payment is not built: no payment screen opens.
bool _ppBuy(int, const char*, const char*, const char*, int) { return ios::PPStore::Pay(); }
}
