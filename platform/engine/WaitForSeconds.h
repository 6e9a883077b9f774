#pragma once

namespace eng {

// `co_await WaitForSeconds{t}`: resume once t seconds of scaled game time have passed
// (at least one frame later; never while the time scale is 0).
struct WaitForSeconds {
  float seconds = 0.0f;
};

}  // namespace eng
