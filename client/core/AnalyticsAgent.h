#pragma once
#include <string>

// Stand-in for the analytics client: it only records that its session was started, and with
// which application key. The key is a setting among the built-in resources.
class AnalyticsAgent {
 public:
  static constexpr const char* KeyResource = "settings/analytics_key";

  // The first start with a non-empty key counts; later ones are ignored. An empty key is
  // refused with an error log.
  static void StartSession(const std::string& appKey);
  static bool sessionStarted();
  static const std::string& appKey();
  // The key from the settings resource (surrounding white space dropped); empty, with an error
  // log, when the resource is missing.
  static std::string ConfiguredKey();
};
