/*
 * Builds named objects and puts on them the components a window part needs. Root and Child choose
 * between the prefab builder and direct creation in the scene, and the other part makers go
 * through Child, so they work the same in both modes. The root must exist before children can be
 * hung under it.
 */
#include "core/PrefabParts.h"

#include <string>

#include "engine/BoxCollider.h"
#include "engine/Transform.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"

namespace {
constexpr std::string_view kSliderForeground = "Foreground";
}

PrefabParts::GO PrefabParts::Root(std::string_view name) const {
  return builder_ ? builder_->Root(std::string(name)) : eng::GameObject::Create(std::string(name));
}

PrefabParts::GO PrefabParts::root() const { return builder_ ? builder_->root() : GO(); }

// The parent must not be null: outside a prefab its transform is read without a check.
PrefabParts::GO PrefabParts::Child(const GO& parent, std::string_view name) const {
  if (builder_) return builder_->Child(parent, std::string(name));
  auto go = eng::GameObject::Create(std::string(name));
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

eng::Ref<UILabel> PrefabParts::Label(const GO& parent, std::string_view name) const {
  return Child(parent, name)->AddComponent<UILabel>();
}

eng::Ref<UISprite> PrefabParts::Sprite(const GO& parent, std::string_view name) const {
  return Child(parent, name)->AddComponent<UISprite>();
}

PrefabParts::GO PrefabParts::Button(const GO& parent, std::string_view name, const GO& target,
                                    std::string_view message) const {
  auto button = Child(parent, name);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  auto click = button->AddComponent<UIButtonMessage>();
  // The click needs both halves: the object to notify and the name of the message it gets.
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

eng::Ref<UISlider> PrefabParts::Slider(const GO& parent, std::string_view name) const {
  auto go = Child(parent, name);
  auto slider = go->AddComponent<UISlider>();
  // The bar is a child of the slider's own object, so it belongs to the slider's hierarchy.
  auto foreground = Child(go, kSliderForeground);
  foreground->AddComponent<UISprite>();
  slider->foreground = foreground->transform();
  // Set only after the bar is assigned, so the slider already has its foreground when the value
  // arrives.
  slider->SetSliderValue(0.0f);
  return slider;
}
