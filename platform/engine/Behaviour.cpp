/*
 * Stores the switch and lets the engine reconcile the component, but only when the value really
 * changes.
 */
#include "engine/Behaviour.h"

#include "engine/EngineState.h"
#include "engine/GameObject.h"

namespace eng {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  EngineState::Get().Reconcile(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && go_->activeInHierarchy(); }

}  // namespace eng
