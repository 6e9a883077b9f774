/*
 * Forwards name, tag, transform and messages to the owning object through go_, which starts as
 * null, so these calls need a component that already belongs to an object.
 */
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const { return go_->name(); }
Ref<GameObject> Component::gameObject() const { return Ref<GameObject>(go_); }
Ref<Transform> Component::transform() const { return go_->transform(); }
const std::string& Component::tag() const { return go_->tag(); }

void Component::SendMessage(std::string_view method, MsgArg arg, SendMessageOptions options) const {
  go_->SendMessage(method, std::move(arg), options);
}

void Component::DescribeState(std::string&) const {}

// Names the dynamic class, so a call through a base reference still gives the derived name. If
// demangling fails, the mangled name is used.
std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
  return name;
}

}  // namespace eng
