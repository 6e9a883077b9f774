#pragma once
#include <string>
#include <string_view>

// The device build's settings: "key=value" lines in settings/device.txt, the copy in the data
// folder overriding the built-in one under resources/ key by key (the run command writes its
// copy). Read on each call, so a setting is never kept in memory longer than its use; a
// missing key answers empty. The tracking key lives here and nowhere in the code.
class DeviceSettings {
 public:
  static constexpr std::string_view kFileName = "settings/device.txt";

  static constexpr std::string_view kChannelId = "channel_id";
  static constexpr std::string_view kServerListUrl = "server_list_url";
  static constexpr std::string_view kUpdateServerUrl = "update_server_url";
  static constexpr std::string_view kUpdateServerRoot = "update_server_root";
  static constexpr std::string_view kNoticeUrl = "notice_url";
  static constexpr std::string_view kVersionNumber = "version_number";
  // The test server's address:port.
  static constexpr std::string_view kConfigIp = "config_ip";
  static constexpr std::string_view kBundleId = "bundle_id";
  // Scheme, host and the path "adapi/", ending in "/".
  static constexpr std::string_view kTrackingBaseUrl = "tracking_base_url";
  static constexpr std::string_view kTrackingKey = "tracking_key";
  static constexpr std::string_view kTrackerAppId = "tracker_app_id";
  static constexpr std::string_view kConversionId = "conversion_id";
  static constexpr std::string_view kConversionLabel = "conversion_label";
  // The account system's site: scheme, host and port, without a trailing "/".
  static constexpr std::string_view kAccountSite = "account_site";

  static std::string Get(std::string_view key);
};
