#pragma once

namespace eng {

// `co_await NextFrame{}`: resume in the next frame's coroutine phase.
struct NextFrame {};

}  // namespace eng
