#pragma once
#include <string_view>

// Preference keys of the account that the player model writes.
struct AccountPrefKeys {
  // The server account id of the last guest login, as decimal text.
  static constexpr std::string_view GuestAccountIdKey = "GuestAccountId";
  // The guest's proof: the key this device made for it before its first login (or the Uid an
  // older server gave its last guest login), sent with every game login of that guest.
  static constexpr std::string_view GuestProofKey = "GuestProof";
};
