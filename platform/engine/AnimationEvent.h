#pragma once
#include <string>

#include "engine/MsgArg.h"

namespace eng {

// A point of a legacy clip at which a method is sent by name, with its argument, to the
// animated object.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  MsgArg argument;
};

}  // namespace eng
