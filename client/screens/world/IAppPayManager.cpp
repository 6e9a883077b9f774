#include "screens/world/IAppPayManager.h"

#include "engine/GameObject.h"

std::function<void(const std::string&)> IAppPayManager::callback;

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
  auto handler = std::move(callback);
  callback = nullptr;
  if (handler) handler(text);
}
