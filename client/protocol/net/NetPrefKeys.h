#pragma once

namespace card_net {

// Preference keys the login request reads and its reply writes.
struct NetPrefKeys {
    // The server account id of the last login reply, decimal text.
    static constexpr const char* LastServerAccountIdKey = "LastServerAccountId";
    // The platform user id of the last login reply.
    static constexpr const char* LastUidKey = "LastUid";
    // Usage counters: this prefix followed by the decimal id, 1 to 58.
    static constexpr const char* ButtonStatKey = "bs_";
    static constexpr int FirstButtonStatId = 1;
    static constexpr int LastButtonStatId = 58;
    // The splash screen's click counters and the copies the login reply keeps of them.
    static constexpr const char* LoginClickKey = "LoginClick";
    static constexpr const char* ServerListClickKey = "ServerListClick";
    static constexpr const char* LoginClickCopyKey = "LgCp";
    static constexpr const char* ServerListClickCopyKey = "SlCp";
};

}  // namespace card_net
