#pragma once
#include <string>
#include <vector>

#include "engine/AnimationEvent.h"
#include "engine/WrapMode.h"

namespace eng {

// A legacy clip as data: name, length in seconds of scaled game time, wrap mode and its
// events in time order.
struct AnimationClip {
  std::string name;
  float length = 0.0f;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationEvent> events;
};

}  // namespace eng
