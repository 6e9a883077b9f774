#pragma once
#include <chrono>

namespace eng {

// "Now" on the wall clock, which tests fix so that timers and dates repeat.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint Now();
  static void SetNow(TimePoint now);
  // Moves a fixed "now" on (does nothing while the system clock is used).
  static void Advance(std::chrono::system_clock::duration by);
  static void UseSystemClock();
  static void Reset() { UseSystemClock(); }
};

}  // namespace eng
