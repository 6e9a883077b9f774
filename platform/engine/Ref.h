#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/MissingReferenceException.h"

namespace eng {

class Object;

// A handle to an engine-owned object. It reads as empty once the object has been torn down
// (at the end of the frame in which it was destroyed); until then it stays usable.
// Reaching through an empty handle throws MissingReferenceException.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like the engine's null
  Ref(T* p) : ptr_(p) {   // NOLINT: handles are made from live objects everywhere
    // The object's own weak handle as it is: turning it into one to a const object would lock
    // it (an atomic exchange) on every handle made.
    if (p) weak_ = const_cast<std::remove_const_t<T>*>(p)->weak_from_this();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : weak_(o.weak_), ptr_(o.ptr_) {}  // NOLINT: upcast

  explicit operator bool() const { return ptr_ != nullptr && !weak_.expired(); }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  // The raw object while it exists, else null.
  T* get() const { return *this ? ptr_ : nullptr; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  // Dead handles compare equal to each other and to null, like the engine's destroyed objects.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    const bool a = static_cast<bool>(*this), b = static_cast<bool>(o);
    if (!a || !b) return a == b;
    return static_cast<const void*>(static_cast<const Object*>(ptr_)) ==
           static_cast<const void*>(static_cast<const Object*>(o.ptr_));
  }
  bool operator==(std::nullptr_t) const { return !*this; }

 private:
  template <class U>
  friend class Ref;

  T* Checked() const {
    if (!ptr_) throw MissingReferenceException("the handle was never set");
    if (weak_.expired()) throw MissingReferenceException("the object has been destroyed");
    return ptr_;
  }

  std::weak_ptr<Object> weak_;
  T* ptr_ = nullptr;
};

}  // namespace eng
