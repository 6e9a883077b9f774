#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/Object.h"

namespace eng {

template <class Sig>
class Delegate;

// A multicast delegate like C#'s: Add (+=), Remove (-=, the last equal entry), Set (=),
// Clear. Invoke calls the handlers as they stood when it began, each in its own guard.
// Handlers made by Bind compare by (object, method), so a component can remove itself;
// other handlers compare by the token they got when made (copies share it). A bound
// handler whose object has been torn down is skipped.
template <class... Args>
class Delegate<void(Args...)> {
 public:
  class Handler {
   public:
    template <class F>
    requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Handler>)Handler(F fn)
        : fn_(std::move(fn)), token_(NextToken()) {}  // NOLINT: lambdas convert

    template <class C, class T>
    Handler(T* obj, void (C::*method)(Args...)) : obj_(static_cast<C*>(obj)), kind_(&KindOf<C>) {
      static_assert(sizeof(method) <= sizeof(member_));
      std::memcpy(member_.data(), &method, sizeof(method));
      C* target = static_cast<C*>(obj);
      if constexpr (std::is_base_of_v<Object, C>) live_ = static_cast<const Object*>(target)->weak_from_this();
      checksLife_ = std::is_base_of_v<Object, C>;
      fn_ = [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); };
    }

    bool operator==(const Handler& o) const {
      if (token_ || o.token_) return token_ == o.token_;
      return obj_ == o.obj_ && kind_ == o.kind_ && member_ == o.member_;
    }
    bool alive() const { return !checksLife_ || !live_.expired(); }
    void operator()(Args... a) const { fn_(std::forward<Args>(a)...); }

   private:
    template <class C>
    static inline const char KindOf = 0;
    static uint64_t NextToken() {
      static uint64_t next = 0;
      return ++next;
    }

    std::function<void(Args...)> fn_;
    uint64_t token_ = 0;
    const void* obj_ = nullptr;
    const char* kind_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> member_{};
    std::weak_ptr<const Object> live_;
    bool checksLife_ = false;
  };

  void Add(Handler h) { handlers_.push_back(std::move(h)); }
  void Remove(const Handler& h) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (*it == h) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  void Set(Handler h) {
    handlers_.clear();
    handlers_.push_back(std::move(h));
  }
  void Clear() { handlers_.clear(); }
  bool Contains(const Handler& h) const {
    for (const auto& e : handlers_)
      if (e == h) return true;
    return false;
  }
  size_t Count(const Handler& h) const {
    size_t n = 0;
    for (const auto& e : handlers_) n += e == h;
    return n;
  }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  Delegate& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Delegate& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }

  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    const std::vector<Handler> snapshot = handlers_;
    for (const auto& h : snapshot) {
      if (!h.alive()) continue;
      try {
        h(args...);
      } catch (const std::exception& e) {
        Debug::LogException(std::string("delegate handler: ") + e.what());
      } catch (...) {
        Debug::LogException("delegate handler: unknown exception");
      }
    }
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

 private:
  std::vector<Handler> handlers_;
};

// A handler bound to a component's method, comparing equal to every other binding of the
// same method on the same object: `panel->onDragFinished.Remove(eng::Bind(this, &X::OnDone))`.
template <class C, class T, class... A>
typename Delegate<void(A...)>::Handler Bind(T* obj, void (C::*method)(A...)) {
  return typename Delegate<void(A...)>::Handler(obj, method);
}

}  // namespace eng
