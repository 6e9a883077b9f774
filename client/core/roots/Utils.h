#pragma once
#include <optional>
#include <string>
#include <string_view>

// Small helpers of reply handling and the device information used off the device.
class Utils {
 public:
  static void ShowTip(std::string_view text);
  // The first network interface's hardware address text that is not empty; none (with an
  // error log) when no interface has one.
  static std::optional<std::string> TestMacAddress();
};
