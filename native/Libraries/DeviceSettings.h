#pragma once
#include <string>
#include <string_view>

// The device build's settings: "key=value" lines in settings/device.txt, the copy in the data
// folder overriding the built-in one under resources/ key by key (the run command writes its
// copy). Read on each call, so a setting is never kept in memory longer than its use; a
// missing key answers empty. The tracking key lives here and nowhere in the code.
class DeviceSettings {
 public:
  static constexpr std::string_view FileName = "settings/device.txt";

  static constexpr std::string_view ChannelId = "channel_id";
  static constexpr std::string_view ServerListUrl = "server_list_url";
  static constexpr std::string_view UpdateServerUrl = "update_server_url";
  static constexpr std::string_view UpdateServerRoot = "update_server_root";
  static constexpr std::string_view NoticeUrl = "notice_url";
  static constexpr std::string_view VersionNumber = "version_number";
  // The test server's address:port.
  static constexpr std::string_view ConfigIp = "config_ip";
  static constexpr std::string_view BundleId = "bundle_id";
  // Scheme, host and the path "adapi/", ending in "/".
  static constexpr std::string_view TrackingBaseUrl = "tracking_base_url";
  static constexpr std::string_view TrackingKey = "tracking_key";
  static constexpr std::string_view TrackerAppId = "tracker_app_id";
  static constexpr std::string_view ConversionId = "conversion_id";
  static constexpr std::string_view ConversionLabel = "conversion_label";
  // The account system's site: scheme, host and port, without a trailing "/".
  static constexpr std::string_view AccountSite = "account_site";

  static std::string Get(std::string_view key);
};
