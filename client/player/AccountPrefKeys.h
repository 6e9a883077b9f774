#pragma once
#include <string_view>

// Preference keys of the account that the player model writes.
struct AccountPrefKeys {
  // The server account id of the last guest login, as decimal text.
  static constexpr std::string_view GuestAccountIdKey = "GuestAccountId";
};
