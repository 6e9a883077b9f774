#pragma once
#include <type_traits>
#include <utility>

#include "engine/MessageTable.h"
#include "engine/MonoBehaviour.h"

namespace eng {

// Base of game scripts: `class MainUILogic : public eng::Script<MainUILogic> {...}` or
// `class GuideCopy1_1 : public eng::Script<GuideCopy1_1, GuideBasic>`. A class may declare
// `static void Messages(eng::MessageTable<Self>&)` to be reachable by name (its base's
// entries come first) and `static constexpr int kExecutionOrder` to run before (lower) or
// after (higher) others.
template <class Self, class Base = MonoBehaviour>
class Script : public Base {
 public:
  template <class... A>
  explicit Script(A&&... args) : Base(std::forward<A>(args)...) {
    this->SetHookUse(UsesUpdate(), UsesLateUpdate(), Order());
  }

  const MessageTableBase* messageTable() const override { return &Table(); }

  static const MessageTable<Self>& Table() {
    static const MessageTable<Self>* table = [] {
      auto* t = new MessageTable<Self>();
      if constexpr (requires { Base::Table(); }) t->Inherit(Base::Table());
      if constexpr (requires { Self::Messages(*t); }) Self::Messages(*t);
      return t;
    }();
    return *table;
  }

 private:
  // A hook counts as overridden unless it is visibly the engine's own no-op (a private
  // override cannot be seen from here, so it counts).
  static constexpr bool UsesUpdate() {
    if constexpr (requires { &Self::Update; })
      return !std::is_same_v<decltype(&Self::Update), void (MonoBehaviour::*)()>;
    else
      return true;
  }
  static constexpr bool UsesLateUpdate() {
    if constexpr (requires { &Self::LateUpdate; })
      return !std::is_same_v<decltype(&Self::LateUpdate), void (MonoBehaviour::*)()>;
    else
      return true;
  }
  static constexpr int Order() {
    if constexpr (requires { Self::kExecutionOrder; })
      return Self::kExecutionOrder;
    else
      return 0;
  }
};

}  // namespace eng
