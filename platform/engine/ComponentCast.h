#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/Component.h"

namespace eng {

// The address of the component's own class's type, as a number. Not folded into the template
// below: there GCC 12 takes reinterpret_cast<uintptr_t>(&typeid(*c)) for the static type's.
inline std::uintptr_t ClassKey(const Component& c) {
  const std::type_info* type = &typeid(c);
  return reinterpret_cast<std::uintptr_t>(type);
}

// What dynamic_cast<T*> gives for a component. Whether a component is a T depends on its class
// alone, while the library's cast compares type names at every level of the class's bases: a
// lookup over a whole window paid that for each of its components. So each T keeps a small
// table of the classes met last, keyed by their type's address with the answer in the low bit,
// in pairs of slots: a class goes to the front of its pair, the one there moves behind it, and
// a class that fell out is cast again. Any thread may read or fill a slot: each holds one word,
// and every word written is a true answer.
template <class T>
T* ComponentCast(Component* c) {
  static_assert(std::is_base_of_v<Component, T>, "a component type is needed");
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (!requires { static_cast<T*>(c); }) {
    // Component as a virtual base: no static downcast to stand on.
    return dynamic_cast<T*>(c);
  } else {
    static_assert(alignof(std::type_info) >= 2, "the low bit of a type's address holds the answer");
    constexpr unsigned kSlotBits = 6;
    static std::atomic<std::uintptr_t> slots[std::size_t{1} << kSlotBits];
    const std::uintptr_t type = ClassKey(*c);
    const std::size_t front =
        ((static_cast<std::uint64_t>(type) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)) & ~std::size_t{1};
    const std::uintptr_t first = slots[front].load(std::memory_order_relaxed);
    if ((first & ~std::uintptr_t{1}) == type) return (first & 1) ? static_cast<T*>(c) : nullptr;
    const std::uintptr_t second = slots[front + 1].load(std::memory_order_relaxed);
    if ((second & ~std::uintptr_t{1}) == type) return (second & 1) ? static_cast<T*>(c) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    slots[front + 1].store(first, std::memory_order_relaxed);
    slots[front].store(type | (cast ? 1 : 0), std::memory_order_relaxed);
    return cast;
  }
}

}  // namespace eng
