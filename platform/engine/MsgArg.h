#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace eng {

class GameObject;
class Component;

// The argument a message sent by name carries. Components of any type travel as
// Ref<Component> and are narrowed to the receiver's parameter type on delivery.
using MsgArg = std::variant<std::monostate, bool, int, int64_t, float, double, std::string, Ref<GameObject>,
                            Ref<Component>, Vector2, Vector3>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

}  // namespace eng
