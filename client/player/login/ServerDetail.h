#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One game server of the server list: a tab-separated line "id, name, address, state".
class ServerDetail {
 public:
  enum State : int32_t { Hidden = 0, Maintenance = 4 };

  ServerDetail();
  // From the fields of one line; the caller has checked them with Parse.
  explicit ServerDetail(const std::vector<std::string>& fields);

  int32_t id = 0;
  std::string name;
  std::string address;
  int32_t state = 0;

  // The fields of one line, split at tabs (all of them, later ones ignored by the row).
  static std::vector<std::string> SplitFields(std::string_view line);
  // Whether the fields make a row: at least four, the first and fourth decimal integers.
  static bool IsValidRow(const std::vector<std::string>& fields);
  // Whether a list address can be a game server's address: http or https, a host, an optional
  // decimal port and an optional path, without spaces or control characters.
  static bool IsUsableAddress(std::string_view address);
  // Every valid row of a list text, in line order, after a leading byte order mark. Empty lines
  // are skipped; a malformed line is skipped with a warning, and a server without a usable
  // address with an error line (the game would post to a server nobody chose), so one bad line
  // costs only its own server.
  static std::vector<ServerDetail> ParseList(std::string_view text);
};
