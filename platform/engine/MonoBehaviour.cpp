/*
 * Forwards a script's coroutine calls to EngineState, which runs and stops them. Starting by name
 * first builds the routine through the class's message table.
 */
#include "engine/MonoBehaviour.h"

#include <string>

#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/MessageTableBase.h"

namespace eng {

MonoBehaviour::MonoBehaviour() { mono_ = this; }

void MonoBehaviour::SetHookUse(bool update, bool lateUpdate, int executionOrder) {
  hasUpdate_ = update;
  hasLateUpdate_ = lateUpdate;
  executionOrder_ = executionOrder;
}

CoroutineHandle MonoBehaviour::StartCoroutine(Coroutine routine) {
  return EngineState::Get().StartCoroutine(*this, std::move(routine), {});
}

CoroutineHandle MonoBehaviour::StartCoroutine(std::string_view name, MsgArg arg) {
  const MessageTableBase* table = messageTable();
  const MessageTableBase::Start* start = table ? table->FindCoroutine(name) : nullptr;
  if (!start) {
    Debug::LogError("coroutine '" + std::string(name) + "' is not a coroutine of " + typeName());
    return {};
  }
  // The starter throws if the argument does not fit, in which case nothing reaches the engine.
  Coroutine routine = (*start)(*this, arg);
  // The name goes along so that the routine can later be stopped by it; the overload above passes
  // an empty one.
  return EngineState::Get().StartCoroutine(*this, std::move(routine), std::string(name));
}

void MonoBehaviour::StopCoroutine(std::string_view name) {
  const std::string n(name);
  EngineState::Get().StopCoroutines(*this, &n, nullptr);
}

void MonoBehaviour::StopCoroutine(const CoroutineHandle& handle) {
  // Without this check an empty handle would pass null for both filters, which is the call
  // StopAllCoroutines makes.
  if (handle.state()) EngineState::Get().StopCoroutines(*this, nullptr, handle.state().get());
}

void MonoBehaviour::StopAllCoroutines() { EngineState::Get().StopCoroutines(*this, nullptr, nullptr); }

}  // namespace eng
