#include "core/WebMediator.h"

#include "engine/GameObject.h"

eng::Ref<WebMediator> WebMediator::instance_;

void WebMediator::Install() {
  if (instance_) return;
  auto go = eng::GameObject::Create(ObjectName);
  eng::Object::DontDestroyOnLoad(go);
  instance_ = go->AddComponent<WebMediator>();
}

eng::Ref<WebMediator> WebMediator::instance() { return instance_; }
