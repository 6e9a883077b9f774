#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ios {

// The payment route of the game server that both payment stand-ins (PurchaseKit and
// PaymentService) charge through, and the settings file of the build's payments: kSettingsFile
// in the data folder (overriding the built-in one key by key), with kIapStyle (the payment
// channel the device plug-in answers, see DeviceHelper::IAPStyle), kPayUrl (the route's
// address, ending in "/") and kOutcome (what the payer does: approve, or one of the outcomes
// below; each stand-in says what it makes of another text).
class PaymentRoute {
 public:
  static constexpr std::string_view kSettingsFile = "settings/payment.txt";
  static constexpr std::string_view kIapStyle = "iap_style";
  static constexpr std::string_view kOutcome = "outcome";
  static constexpr std::string_view kPayUrl = "pay_url";

  static constexpr std::string_view kRefuse = "refuse";
  static constexpr std::string_view kCancel = "cancel";
  static constexpr std::string_view kFail = "fail";
  static constexpr std::string_view kOdd = "odd";
  static constexpr std::string_view kHold = "hold";

  static constexpr double kTimeoutSeconds = 10;

  // What became of a charge. Unknown: the route's answer was neither its payment nor its
  // refusal (base::PayRouteAnswer), or it did not answer in time, so the money may have been
  // taken.
  enum class Charged { Paid, Refused, Unknown };

  // The payer's outcome in the settings file; empty when unset.
  static std::string Outcome();
  // The payment channel's text in the settings file; empty when unset.
  static std::string Style();
  // Takes the payer's money for the order of the product, blocking for up to kTimeoutSeconds:
  // Paid or Refused only for the route's own answers of each, Unknown for anything else.
  static Charged Charge(int64_t payer, const std::string& orderId, const std::string& productId);
};

}  // namespace ios
