#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The scripts' access to the device plug-in. Each method asks the engine for the platform: on
// the iPhone player it calls the plug-in's C function (text comes back as a copy this class
// frees), anywhere else it gives the fixed answer below, so the game runs without the device.
// Off the device the addresses come from the login settings, whose defaults point at the
// local game server.
class DeviceHelper {
 public:
  // The channel id of the PP store, which switches that store's login road on.
  static const std::string PPChannelID;
  // The one channel whose build hides the shop's channel widget, the login form's restricted
  // part and the purchase screen's first-purchase banner logic.
  static constexpr std::string_view HideChannelID = "31";

  static constexpr std::string_view kChannelId = "1";
  static constexpr int32_t kAppStoreStyle = 3;
  static constexpr std::string_view kVersionNumber = "1.0.0.0";
  static constexpr std::string_view kNetworkProvider = "Unknow";
  // The network-state texts sent with the login, for states <= 0, 1, 2 and any other.
  static constexpr std::string_view kNetworkStateTexts[4] = {"none", "wwan", "wifi", "other"};

  static bool OnDevice();

  static std::string GetChannelID();
  static std::string GetSystemName();
  static std::string GetNetWorkProvider();
  static std::string GetUserContry();
  static std::string GetUserLocale();
  static std::string GetNetworkState();
  // The text of a plug-in network state.
  static std::string_view NetworkStateText(int state);
  static std::string GetDeviceName();
  // On the device "en0"'s hardware address; elsewhere the machine's first one. None when there
  // is no such address.
  static std::optional<std::string> GetMacAddress();
  static std::string GetVersionNumber();
  // Empty off the device: the list address is then the downloader's built-in default.
  static std::string GetServerListUrl();
  static std::string GetUpdateServerUrl();
  static std::string GetUpdateServerRoot();
  static std::string GetNoticeUrl();
  static bool IsUseConfigIp();
  static std::string GetConfigIp();

  // Device-only actions: nothing happens off the device.
  static void SetupAnalytics();
  static void InitState();
  static void OpenUMFeed();
  static void SendTrackPurchase();
  static void SendTrackLogin();
  static void PrepareToUpdate();
  static void PPLogin();
  static void PPCenter();

  // The build's payment channel: 3 App Store, 2 the second service, 4 the PP store. The device
  // reads its setting (2 when unset); anywhere else 3.
  static int32_t IAPStyle();
  // Open the channel's payment screen; false when it did not open (always off the device). The
  // second service is paid by the logged-in account.
  static bool IAppPayBuy(const std::string& orderId, int32_t waresId);
  static bool PPBuy(int32_t price, const std::string& orderId, const std::string& goodsName, const std::string& userId,
                    int32_t zoneId);
};
