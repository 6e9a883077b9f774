#pragma once
#include <iosfwd>
#include <string>

#include "MainRoadWalk.h"

// The main road, then the card collection as a player goes through it: the owned-card list, one
// card's detail pop-up (protected, then closed), the sale screen with two cards marked and
// sold, back to the list and the protection taken back in the detail pop-up, then back to the
// main window and through the more menu to the handbook and one template's detail page. Each step is printed; a step
// that cannot be taken says why.
class CardsWalk : public MainRoadWalk {
 public:
  explicit CardsWalk(std::ostream& out) : MainRoadWalk(out, "cards") {}

 private:
  enum class Step {
    Main,
    List,
    Listed,
    Detail,
    Protected,
    Sale,
    Confirm,
    Selling,
    BackToList,
    Unprotect,
    Unprotected,
    Home,
    Menu,
    Handbook,
    HandbookDetail,
    Done
  };

  void LookAtMainScene() override;
  void TakeStep(MainUILogic& root);

  Step step_ = Step::Main;
  std::string protectedName_;
};
