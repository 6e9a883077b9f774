/*
 * Relays touch messages from a list item to the scroll panel that moves the list. Each handler
 * looks the panel up through Panel, and a touch that finds none is dropped.
 */
#include "ngui/UIDragPanelContents.h"

#include "engine/Transform.h"
#include "ngui/TouchMessages.h"
#include "ngui/UIDraggablePanel.h"

namespace {
constexpr const char* kOnScroll = "OnScroll";
}

void UIDragPanelContents::Messages(eng::MessageTable<UIDragPanelContents>& t) {
  t.On(touch::kOnPress, &UIDragPanelContents::OnPress);
  t.On(touch::kOnDrag, &UIDragPanelContents::OnDrag);
  t.On(kOnScroll, &UIDragPanelContents::OnScroll);
}

// The search starts at the parent, so a panel on the item itself is found only when set in
// draggablePanel.
eng::Ref<UIDraggablePanel> UIDragPanelContents::Panel() const {
  if (draggablePanel) return draggablePanel;
  // Pooled items move between lists, so an unset panel is looked up on every touch.
  for (auto t = transform()->parent(); t; t = t->parent())
    if (auto panel = t->GetComponent<UIDraggablePanel>()) return panel;
  return {};
}

void UIDragPanelContents::OnPress(bool pressed) {
  if (!enabled()) return;
  // Both edges are passed on: the panel starts a drag on true and settles it on false.
  if (auto panel = Panel()) panel->Press(pressed);
}

void UIDragPanelContents::OnDrag(eng::Vector2 delta) {
  if (!enabled()) return;
  if (auto panel = Panel()) panel->Drag(delta);
}

void UIDragPanelContents::OnScroll(float delta) {
  if (!enabled()) return;
  if (auto panel = Panel()) panel->Scroll(delta);
}
