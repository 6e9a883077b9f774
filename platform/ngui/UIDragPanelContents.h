#pragma once
#include "engine/Script.h"
#include "engine/Vector2.h"

class UIDraggablePanel;

// On a list item: forwards the touches the item receives to its scroll panel (the one set
// here, else the nearest among its parents), while enabled.
class UIDragPanelContents : public eng::Script<UIDragPanelContents> {
 public:
  eng::Ref<UIDraggablePanel> draggablePanel;

  static void Messages(eng::MessageTable<UIDragPanelContents>& t);
  void OnPress(bool pressed);
  void OnDrag(eng::Vector2 delta);
  void OnScroll(float delta);

 private:
  eng::Ref<UIDraggablePanel> Panel() const;
};
