#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ios {

// What the phone tells about itself: the system, the user's device name and locale, the SIM's
// carrier and the advertising identifier. Current() starts as the default profile below and
// goes back to it on an engine reset; tests change any field.
//
// Default profile: "iPhone OS" 7.0, model "iPhone", device "Player's iPhone", preferred languages
// "en", locale "en_US", carrier "Carrier",
// advertising identifier "6D92078A-8246-4BA4-AE5B-76104861E7DC".
struct DeviceFacts {
  std::string systemName = "iPhone OS";
  std::string systemVersion = "7.0";
  std::string model = "iPhone";
  std::string deviceName = "Player's iPhone";
  // The user defaults' "AppleLanguages", most preferred first.
  std::vector<std::string> preferredLanguages = {"en"};
  std::string localeIdentifier = "en_US";
  // None: no SIM.
  std::optional<std::string> carrierName = "Carrier";
  std::string advertisingIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";

  // The carrier name when it has two characters or more (a one-character name is no name).
  std::optional<std::string> UsableCarrierName() const;

  static DeviceFacts& Current();
  // The system's ISO 3166-1 alpha-2 country codes.
  static const std::vector<std::string>& IsoCountryCodes();
};

}  // namespace ios
