#pragma once
#include <string_view>

// Preference keys of the account that the player model writes. A saved guest belongs to the
// game server it was made on: its keys are these names, GuestServerMark and that server's
// identity in the server list (AccountManager::GuestIdKeyOf and the like).
struct AccountPrefKeys {
  // The server account id of the guest, as decimal text.
  static constexpr std::string_view GuestAccountIdKey = "GuestAccountId";
  // The guest's proof: the key this device made for it before its first login (or the Uid an
  // older server gave its last guest login), sent with every game login of that guest.
  static constexpr std::string_view GuestProofKey = "GuestProof";
  // Guests of the server kept aside (never sent again, never deleted): one "<id>\t<proof>" line
  // each, oldest first.
  static constexpr std::string_view GuestsAsideKey = "GuestsAside";
  static constexpr std::string_view GuestServerMark = "@";
  // The server whose login reply gave the device its last Uid (NetPrefKeys::LastUidKey).
  static constexpr std::string_view LastUidServerKey = "LastUidServer";
  // The server address that the keys of an older build's file (its one guest under the bare keys
  // above, a last Uid without its server) belong to: that of the last login that build sent,
  // recorded when this build first starts on the file, before a login of its own changes it.
  static constexpr std::string_view OldKeysAddressKey = "OldKeysServerAddress";
};
