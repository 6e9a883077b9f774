#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/roots/LanguageManger.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"

// Small edits of window parts that a prefab may lack: each does nothing for a missing part, so
// a window built without one still opens.
namespace UiEdits {

inline void SetText(const eng::Ref<UILabel>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// The text of the label on `holder`.
inline void SetText(const eng::Ref<eng::GameObject>& holder, const std::string& text) {
  SetText(holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>(), text);
}

inline void SetShown(const eng::Ref<eng::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

template <class C>
void SetShown(const eng::Ref<C>& part, bool shown) {
  if (part) part->gameObject()->SetActive(shown);
}

// The descendant at `path` below `parent`; none when either is missing.
inline eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
  if (!parent) return {};
  const auto found = parent->transform()->Find(path);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

// The text, sprite or shown state of the part at `path` below `parent`.
inline void SetText(const eng::Ref<eng::GameObject>& parent, std::string_view path, const std::string& text) {
  SetText(ChildOf(parent, path), text);
}

inline void SetSprite(const eng::Ref<eng::GameObject>& parent, std::string_view path, const std::string& sprite) {
  const auto part = ChildOf(parent, path);
  if (auto widget = part ? part->GetComponent<UISprite>() : eng::Ref<UISprite>()) widget->SetSpriteName(sprite);
}

inline void SetShown(const eng::Ref<eng::GameObject>& parent, std::string_view path, bool shown) {
  SetShown(ChildOf(parent, path), shown);
}

// Drag scale of a list while its scroll bar sits exactly at one end, and otherwise: at either end
// a drag hardly moves the list.
constexpr float kEndDragScale = 0.1f;
constexpr float kDragScale = 1.0f;

inline void FreashScroll(const eng::Ref<UIScrollBar>& scrollBar, const eng::Ref<UIDraggablePanel>& dragPanel) {
  if (!scrollBar || !dragPanel) return;
  const float value = scrollBar->value();
  dragPanel->scale.y = value == 0.0f || value == 1.0f ? kEndDragScale : kDragScale;
}

// Lays a grid's children out again on its next update.
inline void Reposition(const eng::Ref<eng::GameObject>& grid) {
  if (auto layout = grid ? grid->GetComponent<UIGrid>() : eng::Ref<UIGrid>()) layout->repositionNow = true;
}

// The words of a Language row.
inline std::string Words(int32_t id) { return LanguageManger::GetMe().GetWords(id); }

}  // namespace UiEdits
