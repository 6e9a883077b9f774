#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"

class UILabel;
class UISlider;
class UISprite;

// The parts window prefabs are made of: named children carrying a label, a sprite, a slider
// or a button that sends a message on click. Every prefab builder makes its parts here, so a
// button is built one way in every window.
class PrefabParts {
 public:
  using GO = eng::Ref<eng::GameObject>;

  // Implicit: a prefab's registered builder hands its builder straight to the part makers.
  PrefabParts(eng::PrefabBuilder& builder) : builder_(&builder) {}
  // Parts made straight in the scene, outside any prefab (the engine copies only prefab-built
  // objects, so such parts are built once where they live).
  PrefabParts() = default;

  // The prefab's root; call once.
  GO Root(std::string_view name) const;
  // The prefab's root; none outside a prefab.
  GO root() const;
  GO Child(const GO& parent, std::string_view name) const;
  eng::Ref<UILabel> Label(const GO& parent, std::string_view name) const;
  eng::Ref<UISprite> Sprite(const GO& parent, std::string_view name) const;
  // A collider and a sprite; a click sends `message` to `target`.
  GO Button(const GO& parent, std::string_view name, const GO& target, std::string_view message) const;
  // The slider's bar is its "Foreground" child's sprite; the value starts at 0.
  eng::Ref<UISlider> Slider(const GO& parent, std::string_view name) const;

 private:
  eng::PrefabBuilder* builder_ = nullptr;
};
