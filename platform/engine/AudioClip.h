#pragma once
#include <string>

#include "engine/Asset.h"

namespace eng {

// A sound known by name and length; nothing is decoded or mixed.
class AudioClip : public Asset {
 public:
  AudioClip(std::string name, float lengthSeconds) : Asset(std::move(name)), length_(lengthSeconds) {}
  float length() const { return length_; }

 private:
  float length_;
};

}  // namespace eng
