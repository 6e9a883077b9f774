/*
 * Chooses a button's sprite from touch messages and from the collider's enabled state, which is
 * read afresh each time and not stored here. Every change of look ends in Show, which renames the
 * target's sprite and then resizes it to match.
 */
#include "ngui/UIImageButton.h"

#include "engine/BoxCollider.h"
#include "ngui/TouchMessages.h"

void UIImageButton::Messages(eng::MessageTable<UIImageButton>& t) {
  t.On(touch::kOnHover, &UIImageButton::OnHover);
  t.On(touch::kOnPress, &UIImageButton::OnPress);
}

bool UIImageButton::isEnabled() const {
  auto collider = GetComponent<eng::BoxCollider>();
  return collider && collider->enabled();
}

void UIImageButton::set_isEnabled(bool enabled) {
  auto collider = GetComponent<eng::BoxCollider>();
  if (!collider || collider->enabled() == enabled) return;
  collider->SetEnabled(enabled);
  UpdateAllImage();
}

void UIImageButton::UpdateImage() { Show(isEnabled() ? normalSprite : disabledSprite); }

void UIImageButton::UpdateAllImage() {
  // The collider is the object's, so a change of its state alters the look of all the image
  // buttons there.
  for (auto& button : GetComponents<UIImageButton>()) button->UpdateImage();
}

void UIImageButton::Awake() {
  if (!target) target = GetComponentInChildren<UISprite>(true);
}

void UIImageButton::OnEnable() { UpdateAllImage(); }

void UIImageButton::OnHover(bool over) {
  if (isEnabled()) Show(over ? hoverSprite : normalSprite);
}

void UIImageButton::OnPress(bool pressed) {
  if (pressed) {
    if (isEnabled()) Show(pressedSprite);
    return;
  }
  // Release repaints even a disabled button, so one disabled while held down ends on
  // disabledSprite.
  UpdateAllImage();
}

void UIImageButton::Show(const std::string& sprite) {
  if (!target) return;
  target->SetSpriteName(sprite);
  target->MakePixelPerfect();
}

void UIImageButton::DescribeState(std::string& out) const { out += isEnabled() ? " enabled" : " disabled"; }
