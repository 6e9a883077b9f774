#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "MainRoadWalk.h"

// The road to the main screen, then the friend and mail windows as a player uses them: the
// bottom bar's friend list (window 5), the first friend's detail (collect and send stamina, a
// mail written and sent, back), a search for that friend (found, and left
// alone: a friend already is not asked again), back to the main window
// and its mailbox (window 0): a mail read and answered, goods taken, an application agreed to
// and a mail deleted, back to the main window; each window printed with what it shows. Needs the server's ready guest
// with its company (--ready-company).
class FriendsWalk : public MainRoadWalk {
 public:
  explicit FriendsWalk(std::ostream& out);

 private:
  std::vector<Step> Steps() override;

  int64_t friendId_ = 0;
};
