/*
 * Keeps one process-wide handler and passes each message straight to it on the caller's thread,
 * with no queue. The first use of the handler, by SetHandler or Send, also registers the reset
 * hook that empties it.
 */
#include "ios/ScriptMessages.h"

#include "engine/Debug.h"
#include "engine/Reset.h"

namespace ios {
namespace {
ScriptMessages::Handler& ScriptHandler() {
  static ScriptMessages::Handler handler = [] {
    eng::OnReset([] { ScriptHandler() = nullptr; });
    return ScriptMessages::Handler{};
  }();
  return handler;
}
}  // namespace

void ScriptMessages::SetHandler(Handler handler) { ScriptHandler() = std::move(handler); }

void ScriptMessages::Send(const std::string& object, const std::string& method, const std::string& text) {
  if (!ScriptHandler()) {
    eng::Debug::LogWarning("native message " + method + " to " + object +
                           " dropped: no handler; the client wires one at start");
    return;
  }
  ScriptHandler()(object, method, text);
}

}  // namespace ios
