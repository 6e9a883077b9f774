#pragma once
#include <string>
#include <vector>

namespace ios {

// Our stand-in of the PP store's library. Its login and payment are not built on this build: no
// login or payment screen opens, no session token ever comes back to the game and a payment
// never opens. Each call is recorded as one line ("login", "pay") and logged as a warning, so
// that a player pressing the PP login or buying learns why nothing happens. An engine reset
// empties the record.
class PPStore {
 public:
  static constexpr const char* kLoginCall = "login";
  static constexpr const char* kPayCall = "pay";

  static void Login();
  // False: the payment screen did not open.
  static bool Pay();
  static const std::vector<std::string>& calls();
};

}  // namespace ios
