/*
 * Its one method ends in an exception, so control never returns normally.
 */
#include "core/card_GameEvent.h"

#include <stdexcept>

void card_GameEvent::fireEvent(const std::any&, const std::any&) {
  throw std::logic_error("card_GameEvent::fireEvent is not implemented");
}
