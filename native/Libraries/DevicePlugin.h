#pragma once

// The device plug-in's C functions, bound by name from the scripts (DeviceHelper). Text comes
// back as a malloc'd UTF-8 copy that the caller frees, or null when there is none. All on the
// main thread.
extern "C" {
// The SIM's carrier name; "Unknow" when there is none or it is shorter than 2 characters.
char* _getNetworkProvider();
// The locale's country code ("HK", "MO" and "TW" give "CN"), or "Unknown".
char* _getUserContry();
char* _getUserLocale();
// -1 no reachability flags, 0 not reachable, 1 mobile network, 2 reachable with an IPv4
// address on "en0", 3 reachable otherwise.
int _getNetworkState();
char* _getSystemName();
char* _getDeviceName();
// "en0"'s hardware address, or null.
char* _getMacAddress();
char* _getChannelID();
void _setupAnalytics();
void _initState();
bool _useConfigIp();
char* _getConfigIp();
void _openUMFeed();
void _sendTrackPurchase();
void _sendTrackLogin();
char* _getServerListUrl();
char* _getUpdateServerUrl();
char* _getUpdateServerRoot();
char* _getVersionNumber();
char* _getNoticeUrl();
void _prepareToUpdate();
// The PP store's login, which this build's store does not have (ios::PPStore records and logs
// the call); no token comes back.
void _ppLogin();
void _ppCenter();
// The payment channel: the payment settings' "iap_style" (ios::PaymentRoute), 2 when it is unset
// or not a number.
int _iapStyle();
// Opens the second payment service's screen for the order, paid by the account; false when it
// did not open. The result text comes later by script message (ios::PaymentService).
bool _iAppPayBuy(const char* orderId, int waresId, long long payer);
// The PP store's payment does nothing on this build: false, nothing opens.
bool _ppBuy(int price, const char* orderId, const char* goodsName, const char* userId, int zoneId);
}
