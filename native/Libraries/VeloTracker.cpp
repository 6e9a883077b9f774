/*
 * Turns an event and its three values into a ping address and sends it. BeginConnect, SendLogin
 * and SendPurchase differ only in the event they give SendTrack, which has PingAddress build the
 * address and a new ConnectionHelper carry it. No state is shared between pings, so several can
 * run at once.
 */
#include "Libraries/VeloTracker.h"

#include <memory>

#include "Libraries/ConnectionHelper.h"
#include "Libraries/DeviceSettings.h"

std::string VeloTracker::Escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    // Without the unsigned type, a byte from 0x80 up could be negative, and the shift below would
    // index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == ':';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes "%20", and "é", C3 A9, becomes "%C3%A9".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The event joins the base address unescaped, so it has to be plain path text and the base has to
// end in "/".
std::string VeloTracker::PingAddress(std::string_view event, const std::string& bundleId, const std::string& macAddr,
                                     const std::string& secretKey) {
  return DeviceSettings::Get(DeviceSettings::kTrackingBaseUrl) + std::string(event) + "?bundleid=" + Escape(bundleId) +
         "&uid=" + Escape(macAddr) + "&secretkey=" + Escape(secretKey);
}

void VeloTracker::SendTrack(std::string_view event, const std::string& bundleId, const std::string& macAddr,
                            const std::string& secretKey) {
  // The temporary pointer dies with this statement; from then on only the connection holds the
  // helper.
  std::make_shared<ConnectionHelper>()->SendConnect(PingAddress(event, bundleId, macAddr, secretKey), kTimeOutSeconds,
                                                    kAttempts);
}

void VeloTracker::BeginConnect(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey) {
  SendTrack(kActivateEvent, bundleId, macAddr, secretKey);
}

void VeloTracker::SendLogin(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey) {
  SendTrack(kLoginEvent, bundleId, macAddr, secretKey);
}

void VeloTracker::SendPurchase(const std::string& bundleId, const std::string& macAddr, const std::string& secretKey) {
  SendTrack(kPaymentEvent, bundleId, macAddr, secretKey);
}
