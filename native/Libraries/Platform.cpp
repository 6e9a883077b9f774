/*
 * Collects the settings and the device identifier that the trackers need and hands them over.
 * InitState starts conversion tracking and the payment service, while SetupAnalytics and SendTrack
 * pass the bundle id, identifier and key to VeloTracker. The identifier comes from
 * GetVeloTrackUDID, which turns to GetMacAddr on older systems.
 */
#include "Libraries/Platform.h"

#include <cstdio>
#include <cstdlib>

#include "Libraries/DeviceSettings.h"
#include "Libraries/VeloTracker.h"
#include "ios/ConversionTrackers.h"
#include "ios/DeviceFacts.h"
#include "ios/NetworkInterfaces.h"
#include "ios/PaymentService.h"

Platform& Platform::Instance() {
  static Platform platform;
  return platform;
}

void Platform::InitState() {
  ios::ConversionTrackers::StartFirst(DeviceSettings::Get(DeviceSettings::kTrackerAppId));
  ios::ConversionTrackers::ReportDownloadGoal();
  ios::ConversionTrackers::ReportConversion(DeviceSettings::Get(DeviceSettings::kConversionId),
                                            DeviceSettings::Get(DeviceSettings::kConversionLabel), kConversionValue,
                                            false);
  ios::PaymentService::Instance().Start();
}

void Platform::SetupAnalytics() {
  VeloTracker::BeginConnect(DeviceSettings::Get(DeviceSettings::kBundleId), GetVeloTrackUDID(),
                            DeviceSettings::Get(DeviceSettings::kTrackingKey));
}

// The text only selects a ping: "purchase" goes out under VeloTracker's own event name, "payment".
void Platform::SendTrack(std::string_view event) {
  if (event == kLoginTrack)
    VeloTracker::SendLogin(DeviceSettings::Get(DeviceSettings::kBundleId), GetVeloTrackUDID(),
                           DeviceSettings::Get(DeviceSettings::kTrackingKey));
  else if (event == kPurchaseTrack)
    VeloTracker::SendPurchase(DeviceSettings::Get(DeviceSettings::kBundleId), GetVeloTrackUDID(),
                              DeviceSettings::Get(DeviceSettings::kTrackingKey));
}

std::string Platform::GetVeloTrackUDID() {
  const ios::DeviceFacts& facts = ios::DeviceFacts::Current();
  // strtod reads just the leading number, so "7.1.2" counts as 7.1 and "10.3" compares as larger
  // than 7, which a text comparison would get wrong. Empty text gives 0 and leads to the hardware
  // address.
  if (std::strtod(facts.systemVersion.c_str(), nullptr) >= 7) return facts.advertisingIdentifier;
  return GetMacAddr().value_or(std::string());
}

std::optional<std::string> Platform::GetMacAddr() {
  // Checked apart from the search below so that the log tells an unreadable list from a missing
  // interface.
  if (!ios::NetworkInterfaces::Current()) {
    std::puts("Error: the interface list cannot be read");
    return std::nullopt;
  }
  const auto* wifi = ios::NetworkInterfaces::Find(ios::NetworkInterfaces::kWifi);
  if (!wifi || !wifi->hardwareAddress) {
    std::puts("Error: no link-level address for en0");
    return std::nullopt;
  }
  const auto& a = *wifi->hardwareAddress;
  // Six pairs of digits, five colons and the closing NUL make 18.
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return std::string(text);
}

void Platform::OpenUMFeed() {}
