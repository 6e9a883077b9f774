#pragma once
#include <string_view>

namespace base {

// What the game server's pay route answers the payment stand-ins, which take the payer's money
// through it: the two answers that decide a charge. Any other answer (another status, an empty,
// cut or unknown body, none at all) decides nothing: the money may have gone, so the order is
// kept for the server's verification, never dropped.
struct PayRouteAnswer {
  static constexpr long kPaidStatus = 200;
  static constexpr std::string_view kPaid = "paid";
  // The route's refusal: nothing was taken.
  static constexpr long kRefusedStatus = 404;
  static constexpr std::string_view kRefused = "not paid";
};

}  // namespace base
