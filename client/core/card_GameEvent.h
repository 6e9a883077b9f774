#pragma once
#include <any>

// An event type of the card screens that nothing raises. fireEvent is not implemented: it throws
// std::logic_error ("not implemented"), whatever it is given.
class card_GameEvent {
 public:
  void fireEvent(const std::any& sender, const std::any& args);
};
