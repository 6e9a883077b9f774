#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/MessageTableBase.h"
#include "engine/MsgArg.h"

namespace eng {

namespace msgarg {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

// Narrows a message argument to a method's parameter: the exact alternative, a widening
// number, or a component of the parameter's type.
template <class P, class V>
struct IsAlternative;
template <class P, class... T>
struct IsAlternative<P, std::variant<T...>> : std::bool_constant<(std::is_same_v<P, T> || ...)> {};

template <class P>
bool Convert(const MsgArg& arg, P& out) {
  if constexpr (IsAlternative<P, MsgArg>::value) {
    if (const P* exact = std::get_if<P>(&arg)) {
      out = *exact;
      return true;
    }
  }
  if constexpr (std::is_same_v<P, float> || std::is_same_v<P, double>) {
    if (auto* i = std::get_if<int>(&arg)) return out = static_cast<P>(*i), true;
    if (auto* l = std::get_if<int64_t>(&arg)) return out = static_cast<P>(*l), true;
    if (auto* f = std::get_if<float>(&arg)) return out = static_cast<P>(*f), true;
  } else if constexpr (std::is_same_v<P, int64_t>) {
    if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
  } else if constexpr (IsRef<P>::value) {
    using T = typename IsRef<P>::Target;
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* c = std::get_if<Ref<Component>>(&arg)) {
        if (!*c) return out = P(), true;
        out = c->template As<T>();
        return static_cast<bool>(out);
      }
    }
  }
  return false;
}

void ReportBadArgument(const std::string& method, const Component& receiver);

}  // namespace msgarg

// The by-name table of one script class: `t.On("name", &Class::Method)` for messages
// (no parameter, or one that the argument converts to) and `t.Coroutine("name", &Class::M)`
// for coroutines started by name.
template <class Self>
class MessageTable : public MessageTableBase {
 public:
  // A method's result, if any, is dropped, as a message has no answer.
  template <class C, class R>
  void On(std::string name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, Self>);
    messages_.insert_or_assign(std::move(name),
                               [method](Component& c, const MsgArg&) { (static_cast<C&>(c).*method)(); });
  }
  template <class C, class R, class P>
  void On(std::string name, R (C::*method)(P)) {
    static_assert(std::is_base_of_v<C, Self>);
    using Arg = std::remove_cvref_t<P>;
    messages_.insert_or_assign(name, [method, name](Component& c, const MsgArg& arg) {
      Arg value{};
      if (!msgarg::Convert(arg, value)) return msgarg::ReportBadArgument(name, c);
      (static_cast<C&>(c).*method)(std::move(value));
    });
  }
  template <class C>
  void Coroutine(std::string name, eng::Coroutine (C::*method)()) {
    static_assert(std::is_base_of_v<C, Self>);
    coroutines_.insert_or_assign(std::move(name),
                                 [method](Component& c, const MsgArg&) { return (static_cast<C&>(c).*method)(); });
  }
  template <class C, class P>
  void Coroutine(std::string name, eng::Coroutine (C::*method)(P)) {
    static_assert(std::is_base_of_v<C, Self>);
    using Arg = std::remove_cvref_t<P>;
    coroutines_.insert_or_assign(name, [method, name](Component& c, const MsgArg& arg) -> eng::Coroutine {
      Arg value{};
      if (!msgarg::Convert(arg, value)) {
        msgarg::ReportBadArgument(name, c);
        throw MissingReferenceException("coroutine '" + name + "' needs an argument of its parameter's type");
      }
      return (static_cast<C&>(c).*method)(std::move(value));
    });
  }

  // Takes the base class's entries first (the class's own then override them by name).
  void Inherit(const MessageTableBase& base) { CopyFrom(base); }
};

}  // namespace eng
