#pragma once
#include <string>
#include <vector>

namespace ios {

// Our stand-in of the PP store's library. Its login is not built on this build: no login screen
// opens and no session token ever comes back to the game. Each call is recorded as one line
// ("login") and logged as a warning, so that a player pressing the PP login learns why nothing
// happens. An engine reset empties the record.
class PPStore {
 public:
  static constexpr const char* kLoginCall = "login";

  static void Login();
  static const std::vector<std::string>& calls();
};

}  // namespace ios
