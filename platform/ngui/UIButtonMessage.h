#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Script.h"

// Sends a method by name to a target when its object is touched, with its own object as the
// argument; wired in prefabs.
class UIButtonMessage : public eng::Script<UIButtonMessage> {
 public:
  enum class Trigger { OnClick, OnMouseOver, OnMouseOut, OnPress, OnRelease };

  // The receiver; its own object when unset.
  eng::Ref<eng::GameObject> target;
  std::string functionName;
  Trigger trigger = Trigger::OnClick;

  static void Messages(eng::MessageTable<UIButtonMessage>& t);
  void OnClick();
  void OnPress(bool pressed);
  void OnHover(bool over);

  void DescribeState(std::string& out) const override;

 private:
  void Send();
};
