#pragma once

namespace card_net {

// Preference keys the login request reads and its reply writes.
struct NetPrefKeys {
  // The server account id of the last login reply, decimal text.
  static constexpr const char* LastServerAccountIdKey = "LastServerAccountId";
  // The platform user id of the last login reply.
  static constexpr const char* LastUidKey = "LastUid";
  // The copies the login reply keeps of the splash screen's click counters.
  static constexpr const char* LoginClickCopyKey = "LgCp";
  static constexpr const char* ServerListClickCopyKey = "SlCp";
};

}  // namespace card_net
