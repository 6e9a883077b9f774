#pragma once

namespace eng {

// How a legacy animation clip ends: Once stops at its length, Loop starts over and never ends.
enum class WrapMode { Once, Loop };

}  // namespace eng
