/*
 * Answers from one optional fixed time: while it is set, Now returns it unchanged, and once it is
 * cleared Now reads the system clock.
 */
#include "engine/Clock.h"

#include <optional>

namespace eng {
namespace {
std::optional<Clock::TimePoint>& Fixed() {
  static std::optional<Clock::TimePoint> fixed;
  return fixed;
}
}  // namespace

Clock::TimePoint Clock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }
void Clock::SetNow(TimePoint now) { Fixed() = now; }
void Clock::Advance(std::chrono::system_clock::duration by) {
  if (Fixed()) *Fixed() += by;
}
void Clock::UseSystemClock() { Fixed().reset(); }

}  // namespace eng
