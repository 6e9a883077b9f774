/*
 * Reads the payment settings and turns one blocking web request into a three-way verdict on a
 * charge. Paid and Refused each need an exact match, and whatever is left over falls through to
 * Unknown.
 */
#include "ios/PaymentRoute.h"

#include "base/PayRouteAnswer.h"
#include "engine/Debug.h"
#include "engine/SettingsFile.h"
#include "ios/SynchronousLoad.h"

namespace ios {

std::string PaymentRoute::Outcome() { return eng::SettingsFile::Get(kSettingsFile, kOutcome); }
std::string PaymentRoute::Style() { return eng::SettingsFile::Get(kSettingsFile, kIapStyle); }

PaymentRoute::Charged PaymentRoute::Charge(int64_t payer, const std::string& orderId, const std::string& productId) {
  std::string url = eng::SettingsFile::Get(kSettingsFile, kPayUrl);
  // Payer 42, order "A1" and product "7" add "42/A1/7" to the configured address; the parts are
  // joined as they stand, with no escaping.
  url.append(std::to_string(payer)).append("/").append(orderId).append("/").append(productId);
  const auto answer = SynchronousLoad::Get(url, kTimeoutSeconds);
  using base::PayRouteAnswer;
  // Status and body must both match: the paid text under another status is not taken as a payment.
  if (answer.data && answer.status == PayRouteAnswer::kPaidStatus && *answer.data == PayRouteAnswer::kPaid)
    return Charged::Paid;
  if (answer.data && answer.status == PayRouteAnswer::kRefusedStatus && *answer.data == PayRouteAnswer::kRefused)
    return Charged::Refused;
  // A server error or a body cut short may come after the money was taken.
  eng::Debug::LogWarning("payment route: the charge of order " + orderId + " was answered " +
                         (answer.data ? "with status " + std::to_string(answer.status) + " and a body of " +
                                            std::to_string(answer.data->size()) + " bytes"
                                      : "not at all (" + answer.errorDescription + ")") +
                         ", which decides nothing; the order is kept for the server's verification");
  return Charged::Unknown;
}

}  // namespace ios
