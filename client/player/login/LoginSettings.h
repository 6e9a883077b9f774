#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The login road's addresses and switches: "key=value" lines in settings/login.txt, the copy in
// the data folder overriding the built-in one key by key (the run command points the client at
// its own server that way). Read on each call; a missing key answers empty.
class LoginSettings {
 public:
  static constexpr std::string_view FileName = "settings/login.txt";

  static constexpr std::string_view ServerListUrl = "server_list_url";
  static constexpr std::string_view UpdateServerUrl = "update_server_url";
  static constexpr std::string_view UpdateServerRoot = "update_server_root";
  static constexpr std::string_view NoticeUrl = "notice_url";
  static constexpr std::string_view ForgetPasswordUrl = "forget_password_url";
  static constexpr std::string_view AgreementUrl = "agreement_url";
  // The account system's web registration page, on the account site.
  static constexpr std::string_view RegisterUrl = "register_url";
  // The strategy page the more menu opens.
  static constexpr std::string_view StrategyUrl = "strategy_url";
  // "false" turns the pre-login resource update off.
  static constexpr std::string_view UseResUpdate = "use_res_update";
  // "true" makes the client report the iPhone player, so the device plug-in answers.
  static constexpr std::string_view DevicePlugin = "device_plugin";
  // The decoded size in bytes the server list may reach (ServerListDownloader's default when
  // absent).
  static constexpr std::string_view ServerListMaxBytes = "server_list_max_bytes";

  static std::string Get(std::string_view key);
  static bool GetBool(std::string_view key, bool defaultValue);
  // A positive decimal count; the default when the key is missing, and also, with an error line
  // naming the key, when its value is anything else.
  static size_t GetCount(std::string_view key, size_t defaultValue);
};
