#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ios {

// The payment route of the game server that both payment stand-ins (PurchaseKit and
// PaymentService) charge through, and the settings file that says what their payer does:
// kSettingsFile in the data folder, with kPayUrl (the route's address, ending in "/") and
// kOutcome (approve, or one of the outcomes below; each stand-in says what it makes of another
// text).
class PaymentRoute {
 public:
  static constexpr std::string_view kSettingsFile = "settings/payment.txt";
  static constexpr std::string_view kOutcome = "outcome";
  static constexpr std::string_view kPayUrl = "pay_url";

  static constexpr std::string_view kRefuse = "refuse";
  static constexpr std::string_view kCancel = "cancel";
  static constexpr std::string_view kFail = "fail";
  static constexpr std::string_view kOdd = "odd";
  static constexpr std::string_view kHold = "hold";

  static constexpr double kTimeoutSeconds = 10;

  // The payer's outcome in the settings file; empty when unset.
  static std::string Outcome();
  // Takes the payer's money for the order: true only when the route answers "paid" within
  // kTimeoutSeconds, which the call may block for.
  static bool Charge(int64_t payer, const std::string& orderId);
};

}  // namespace ios
