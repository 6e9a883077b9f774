#pragma once
#include <cstdint>
#include <optional>

#include "engine/GameObject.h"

// List rows and their parts are named by the id of what they show (a card id, in decimal).
namespace ObjectNames {

// The 64-bit id an object is named by; none for a null object or a name that is not a whole
// decimal number.
std::optional<int64_t> IdOf(const eng::Ref<eng::GameObject>& named);

}  // namespace ObjectNames
