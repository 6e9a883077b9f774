#pragma once
#include <string>
#include <string_view>

// Builds the tracking pings' addresses and sends each with its own ConnectionHelper
// (10-second time-out, 3 attempts). Address: the tracking base address, the event, then
// "?bundleid=", "&uid=" and "&secretkey=" with their values percent-encoded (every byte outside
// the unreserved set and ":"), so identifiers and digits go out unchanged.
class VeloTracker {
 public:
  static constexpr std::string_view kActivateEvent = "activate";
  static constexpr std::string_view kLoginEvent = "login";
  static constexpr std::string_view kPaymentEvent = "payment";
  static constexpr int kTimeOutSeconds = 10;
  static constexpr int kAttempts = 3;

  static void BeginConnect(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey);
  static void SendLogin(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey);
  static void SendPurchase(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey);
  static void SendTrack(std::string_view event, const std::string& bundleId, const std::string& macAddr,
                        const std::string& secretKey);

  static std::string PingAddress(std::string_view event, const std::string& bundleId, const std::string& macAddr,
                                 const std::string& secretKey);
  static std::string Escape(std::string_view value);
};
