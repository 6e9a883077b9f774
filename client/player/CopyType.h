#pragma once
#include <cstdint>

namespace Games::LogicObject {

// Which chapter list a stage screen shows; every non-zero value is treated as activity.
enum CopyType : int32_t {
  Normal = 0,
  Activity = 1,
};

}  // namespace Games::LogicObject
