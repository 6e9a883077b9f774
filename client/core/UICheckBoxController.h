#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Beside a checkbox: forwards each change of its state to a receiver as one of two messages,
// with this object as the argument.
class UICheckBoxController : public eng::Script<UICheckBoxController> {
 public:
  static constexpr const char* kDefaultOnMessage = "OnCheckBoxOn";
  static constexpr const char* kDefaultOffMessage = "OnCheckBoxOff";
  // The checkbox's own state message, which reaches this component too.
  static constexpr const char* kActivateMessage = "OnActivate";

  eng::Ref<eng::GameObject> eventReceiver;
  std::string functionNameOn = kDefaultOnMessage;
  std::string functionNameOff = kDefaultOffMessage;
  bool usesDelegate = false;

  static void Messages(eng::MessageTable<UICheckBoxController>& t);
  void Start() override;
  void OnActivateDelegate(bool state);
  // The checkbox reports a change both by delegate and by message; once subscribed to the
  // delegate, the message is ignored so that each change is forwarded once.
  void OnActivate(bool state);
};
