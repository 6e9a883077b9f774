#pragma once
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// A box that a tap switches on and off while the component is enabled. Each change calls
// onStateChange, then sends functionName with the new state to eventReceiver.
class UICheckbox : public eng::Script<UICheckbox> {
 public:
  using OnStateChange = eng::Delegate<void(bool)>;

  // The state it wakes with, without a report.
  bool startsChecked = true;
  // Its own object when unset.
  eng::Ref<eng::GameObject> eventReceiver;
  std::string functionName = "OnActivate";
  OnStateChange onStateChange;

  bool isChecked() const { return checked_; }
  // Reports only a change; before it wakes it sets the starting state silently.
  void SetIsChecked(bool state);

  static void Messages(eng::MessageTable<UICheckbox>& t);
  void Awake() override;
  void OnClick();

  void DescribeState(std::string& out) const override;

 private:
  bool checked_ = true;
  bool awake_ = false;
};
