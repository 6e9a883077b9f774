#pragma once
#include <optional>
#include <string>
#include <string_view>

// The device plug-in's singleton: starts the install-conversion trackers and the second payment
// service, and sends the tracking pings with the device identifier and the tracking key (read
// from the device settings each time a ping is built).
class Platform {
 public:
  static constexpr std::string_view kLoginTrack = "login";
  static constexpr std::string_view kPurchaseTrack = "purchase";
  static constexpr const char* kConversionValue = "0";

  static Platform& Instance();

  void InitState();
  // The activation ping.
  void SetupAnalytics();
  // "login" and "purchase" send their ping; any other text does nothing.
  void SendTrack(std::string_view event);
  // The advertising identifier from system version 7 on, else the hardware address of "en0";
  // empty when there is none.
  std::string GetVeloTrackUDID();
  // "en0"'s link-level address as upper-case hex pairs joined by ":"; none (with an error line
  // on standard output) when the list or the interface cannot be had.
  std::optional<std::string> GetMacAddr();
  void OpenUMFeed();
};
