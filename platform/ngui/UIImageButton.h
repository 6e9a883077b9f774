#pragma once
#include <string>

#include "engine/Script.h"
#include "ngui/UISprite.h"

// A button that shows one sprite per look (normal, hover, pressed, disabled) on its target
// sprite. It is enabled while its object's collider is; every image button on the same
// object repaints together.
class UIImageButton : public eng::Script<UIImageButton> {
 public:
  // Found among the children when not set.
  eng::Ref<UISprite> target;
  std::string normalSprite;
  std::string hoverSprite;
  std::string pressedSprite;
  std::string disabledSprite;

  bool isEnabled() const;
  // Switches the collider (when there is one and its state changes) and repaints every image
  // button of the object.
  void set_isEnabled(bool enabled);
  void UpdateImage();
  void UpdateAllImage();

  static void Messages(eng::MessageTable<UIImageButton>& t);
  void Awake() override;
  void OnEnable() override;
  void OnHover(bool over);
  void OnPress(bool pressed);

  void DescribeState(std::string& out) const override;

 private:
  void Show(const std::string& sprite);
};
