#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// What the local game server holds of one account, as a seeded test player compares it with the
// client's model after each reply: the counters a reply may change and the team. The server
// answers it on a loopback route of its own for the session in the request's session header;
// nothing the game sends asks for it, and no server the game ships against serves it.
struct AccountView {
  // The route, posted with an empty body; answered 404 for a session that names no account.
  static constexpr std::string_view kPath = "/probe/account";
  // One line per field, "name value"; the team's card ids after its name, leader first.
  static constexpr std::string_view kMoney = "money";
  static constexpr std::string_view kDiamonds = "diamonds";
  static constexpr std::string_view kLevel = "level";
  static constexpr std::string_view kStamina = "stamina";
  static constexpr std::string_view kCards = "cards";
  static constexpr std::string_view kTeam = "team";

  int64_t money = 0;
  int64_t diamonds = 0;
  int64_t level = 0;
  int64_t stamina = 0;
  int64_t cards = 0;
  std::vector<int64_t> team;

  bool operator==(const AccountView&) const = default;

  std::string Format() const;
  // Nothing unless every field is there once, each with whole numbers only.
  static std::optional<AccountView> Parse(std::string_view text);
};

}  // namespace base
