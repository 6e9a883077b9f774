#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The game's usage counters in the preference store: one integer per counted button, absent
// until its first press, sent with the next login and then deleted.
class PlayerPrefsX {
 public:
  static constexpr std::string_view ButtonStatKey = "BSK";
  static constexpr int32_t kFirstButtonStatId = 1;
  static constexpr int32_t kLastButtonStatId = 58;
  static constexpr std::string_view kIncreaseLog = "Usage counter: ";

  // The counter key of one usage id.
  static std::string ButtonStatKeyOf(int32_t id);
  // Adds 1 to the integer under the key, or stores 1 when it is absent.
  static void StatisticsIncrease(const std::string& key);
  // StatisticsIncrease of the counter of one usage id.
  static void CountUsage(int32_t id);
};
