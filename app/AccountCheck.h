#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/AccountView.h"

// The random player's check that the client's model of the player equals what the local game
// server holds for the same account: money, diamonds, level, stamina, card count and team. The
// server's side comes from its loopback look at the account of the session the client holds
// (base::AccountView::kPath, beside the game address), asked for and waited on at once.
class AccountCheck {
 public:
  // One field that differs, with both values as text.
  struct Difference {
    std::string field;
    std::string client;
    std::string server;
  };

  // The model as the player would see it once the bar is shown: the stamina regained on the
  // client's clock since the bar last counted is added (to the level's cap). While a fight is
  // open (its reply applied, its close not yet answered) the counters are the ones its reply
  // brought, which the model keeps unapplied until the close brings them again.
  static base::AccountView ClientView(bool fightOpen);
  // The server's view of the session's account; none with `why` set when it could not be had.
  static std::optional<base::AccountView> ServerView(std::string& why);
  // The fields that differ, in the view's order.
  static std::vector<Difference> Compare(const base::AccountView& client, const base::AccountView& server);
  // Whether a team picker holds an edit the server has not stored: the member picker, shown, with
  // a team other than the one it opened with (its confirm stores the edit, its cancel undoes it).
  // Until then the model's team is the picker's, not the server's.
  static bool TeamInEdit();
};
