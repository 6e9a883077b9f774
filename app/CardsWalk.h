#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

class HeroesController;

// The main road, then the card collection as a player goes through it: the owned-card list, one
// card's detail pop-up (protected, then closed), the sale screen with two cards marked and
// sold, back to the list and the protection taken back in the detail pop-up, then back to the
// main window and through the more menu to the handbook and one template's detail page. Each
// step is printed; a list's counts as its labels show them (the bag's cards of its room, the
// page of the pages) beside the rows of the page shown. A step that cannot be taken says why.
class CardsWalk : public MainRoadWalk {
 public:
  explicit CardsWalk(std::ostream& out) : MainRoadWalk(out, "cards") {}

 private:
  std::vector<Step> Steps() override;
  // The card detail pop-up: what it shows, then protect (or take the protection back) and close.
  bool ToggleProtection(bool first);
  // "page 1/2, 20 rows": the window's page label and the rows its page shows.
  static std::string Rows(const eng::Ref<eng::GameObject>& window, size_t rows);
  // The owned-card list's bag count and page.
  void PrintBag(const HeroesController& list);
  // The protected card's marker on its list item.
  void PrintMarker(const std::string& what);

  std::string protectedName_;
};
