/*
 * Connects native messages and the native run loop to the engine, with Start wiring the messages
 * before any launch step can send one.
 */
#include "native/NativeBridge.h"

#include "Libraries/ApplicationShell.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "ios/RunLoop.h"
#include "ios/ScriptMessages.h"
#include "player/login/LoginSettings.h"

void NativeBridge::WireMessages() {
  ios::ScriptMessages::SetHandler([](const std::string& object, const std::string& method, const std::string& text) {
    auto target = eng::GameObject::Find(object);
    // A message to an object that is not found is dropped with a warning.
    if (!target) {
      eng::Debug::LogWarning("native message " + method + ": no object named " + object);
      return;
    }
    target->SendMessage(method, text);
  });
}

void NativeBridge::Start() {
  WireMessages();
  if (!LoginSettings::GetBool(LoginSettings::DevicePlugin, false)) return;
  // Set before the launch step, so that DeviceHelper already answers from the plug-in while it
  // runs.
  eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer);
  ApplicationShell::DidFinishLaunching();
}

void NativeBridge::RunFrame(float unscaledDeltaTime) { ios::RunLoop::Main().Run(unscaledDeltaTime); }
