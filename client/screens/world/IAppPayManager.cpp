/*
 * Passes a payment result text to the order that waits for it: Ensure makes the receiving object
 * if needed, and its message handler runs the static callback once.
 */
#include "screens/world/IAppPayManager.h"

#include "engine/GameObject.h"
#include "engine/Reset.h"

std::function<void(const std::string&)> IAppPayManager::callback;

namespace {

// A reset engine starts without the last game's waiting order handler.
const bool g_iAppPayResetHooked = [] {
  eng::OnReset([] { IAppPayManager::callback = nullptr; });
  return true;
}();

}  // namespace

void IAppPayManager::Messages(eng::MessageTable<IAppPayManager>& t) {
  t.On(std::string(kIAppPayReuslt), &IAppPayManager::IAppPayReuslt);
}

void IAppPayManager::Ensure() {
  if (eng::GameObject::Find(kObjectName)) return;
  auto go = eng::GameObject::Create(std::string(kObjectName));
  go->AddComponent<IAppPayManager>();
  eng::Object::DontDestroyOnLoad(go);
}

void IAppPayManager::IAppPayReuslt(std::string text) {
  // Cleared before the call, so a handler that sets a new callback does not lose it.
  auto handler = std::move(callback);
  callback = nullptr;
  if (handler) handler(text);
}
