#include "ios/ScriptMessages.h"

#include "engine/Debug.h"
#include "engine/Reset.h"

namespace ios {
namespace {
ScriptMessages::Handler& Current() {
  static ScriptMessages::Handler handler = [] {
    eng::OnReset([] { Current() = nullptr; });
    return ScriptMessages::Handler{};
  }();
  return handler;
}
}  // namespace

void ScriptMessages::SetHandler(Handler handler) { Current() = std::move(handler); }

void ScriptMessages::Send(const std::string& object, const std::string& method, const std::string& text) {
  if (!Current()) {
    eng::Debug::LogWarning("native message " + method + " to " + object +
                           " dropped: no handler; the client wires one at start");
    return;
  }
  Current()(object, method, text);
}

}  // namespace ios
