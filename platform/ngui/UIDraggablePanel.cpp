/*
 * Moves a panel's local position from forwarded touches and keeps its content within bounds.
 * Press(true) opens a drag, Drag moves the panel and records the momentum, and Press(false)
 * reports a swipe and may start a SpringPanel. LateUpdate then plays out the momentum that is
 * left. Momentum and spring both write the same position, so whichever takes over clears or stops
 * the other.
 */
#include "ngui/UIDraggablePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "ngui/SpringPanel.h"
#include "ngui/UICamera.h"

namespace {

// One axis: content that fits must lie inside the area; larger content must cover it.
float ConstrainAxis(float contentMin, float contentMax, float areaMin, float areaMax) {
  // Against an area of 10..100, content at 0..50 fits and is moved by +10; content at 20..300 is
  // larger and is moved by -10, so that it covers the lower edge again.
  const bool fits = contentMax - contentMin <= areaMax - areaMin;
  if (fits) {
    if (contentMin < areaMin) return areaMin - contentMin;
    if (contentMax > areaMax) return areaMax - contentMax;
    return 0.0f;
  }
  if (contentMin > areaMin) return areaMin - contentMin;
  if (contentMax < areaMax) return areaMax - contentMax;
  return 0.0f;
}

}  // namespace

void UIDraggablePanel::Awake() { originPosition = transform()->localPosition(); }

void UIDraggablePanel::Press(bool pressed) {
  if (!isActiveAndEnabled()) return;
  dragIsHorizontal = false;
  dragAxisDecided = false;
  const eng::Vector2 touch = UICamera::currentTouch().position;
  if (pressed) {
    pressed_ = true;
    pressPosition = touch;
    momentum_ = {};
    // A spring still running would pull the panel away from under the finger.
    StopSpring();
    return;
  }
  pressed_ = false;
  const float dx = touch.x - pressPosition.x;
  DragonMode mode = DragonMode::None;
  // Only a drag locked to the horizontal can be a swipe. Pressed at x 300 and released at 180, dx
  // is -120 and the mode is Next; released at 250 it stays None.
  if (lockedAxis == 2) {
    if (dx >= kSwipeDistance)
      mode = DragonMode::Previous;
    else if (dx <= -kSwipeDistance)
      mode = DragonMode::Next;
  }
  currentDragonMode = mode;
  // Handlers run before the bounds check, so a position they set is the one that gets constrained.
  onDragFinished(mode);
  if (restrictWithinPanel && clipArea && dragEffect == DragEffect::MomentumAndSpring) RestrictWithinBounds(false);
}

void UIDraggablePanel::Drag(eng::Vector2 screenDelta) {
  if (!isActiveAndEnabled() || !pressed_) return;
  const eng::Vector3 offset{screenDelta.x, screenDelta.y, 0.0f};
  // The axis is chosen once per press, by the first non-zero move, and only when the panel scrolls
  // both ways. Equal parts count as vertical.
  if (scale.x > 0.0f && scale.y > 0.0f && !dragAxisDecided && (offset.x != 0.0f || offset.y != 0.0f)) {
    dragIsHorizontal = std::fabs(offset.y) < std::fabs(offset.x);
    dragAxisDecided = true;
  }
  eng::Vector3 dragScale = scale;
  if (dragAxisDecided) {
    if (dragIsHorizontal) {
      // The zero drops the other axis: at scale 1 a move of (8, 3) becomes (8, 0).
      dragScale = {scale.x, 0.0f, scale.z};
      lockedAxis = 2;
    } else {
      dragScale = {0.0f, scale.y, scale.z};
      lockedAxis = 1;
    }
  }
  const bool horizontal = dragAxisDecided && dragIsHorizontal;
  currentDragonMode = horizontal ? (offset.x < 0.0f ? DragonMode::Next : DragonMode::Previous) : DragonMode::None;

  const eng::Vector3 step = eng::Vector3::Scale(offset, dragScale);
  momentum_ = dragEffect == DragEffect::None ? eng::Vector3{} : step;
  Move(step);
  // Without a spring to bring it back, the content may not leave its bounds at all.
  if (restrictWithinPanel && clipArea && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void UIDraggablePanel::Scroll(float delta) {
  if (!isActiveAndEnabled() || delta == 0.0f) return;
  StopSpring();
  momentum_ = {};
  // At scale.y 1 a delta of 0.1 lowers the local y by 10.
  Move({0.0f, -delta * kScrollStep * scale.y, 0.0f});
  if (restrictWithinPanel && clipArea) RestrictWithinBounds(true);
}

eng::Vector3 UIDraggablePanel::ConstrainOffset() const {
  if (!clipArea || !contentBounds) return {};
  const eng::Vector3 at = transform()->localPosition();
  // Adding the local position brings the content into the parent's space, where clipArea is given.
  const float cMinX = at.x + contentBounds->min.x, cMaxX = at.x + contentBounds->max.x;
  const float cMinY = at.y + contentBounds->min.y, cMaxY = at.y + contentBounds->max.y;
  // With a clip of 0..400 and content 100 high, keepShortContentAtTop raises this to 300, which
  // leaves one valid place, at the top.
  float aMinY = clipArea->min.y;
  const float aMaxY = clipArea->max.y;
  const float contentHeight = cMaxY - cMinY;
  // Short content is held against the top: the area shrinks to the content's height below
  // the clip's top edge.
  if (keepShortContentAtTop && contentHeight < aMaxY - aMinY) aMinY = aMaxY - contentHeight;
  return {ConstrainAxis(cMinX, cMaxX, clipArea->min.x, clipArea->max.x), ConstrainAxis(cMinY, cMaxY, aMinY, aMaxY),
          0.0f};
}

bool UIDraggablePanel::RestrictWithinBounds(bool instant) {
  const eng::Vector3 offset = ConstrainOffset();
  // The tolerance keeps rounding errors from starting a spring again and again.
  if (offset.magnitude() <= kConstraintEpsilon) return false;
  auto t = transform();
  if (instant || dragEffect != DragEffect::MomentumAndSpring) {
    Move(offset);
    momentum_ = {};
    return true;
  }
  // The spring carries the panel from here; the momentum would fight it.
  momentum_ = {};
  const eng::Vector3 at = t->localPosition();
  // After a horizontal drag the panel returns to its waking x rather than to the nearest bound,
  // and y is left alone.
  if (lockedAxis == 2)
    SpringPanel::Begin(gameObject(), {originPosition.x, at.y, at.z}, kSpringStrength);
  else
    SpringPanel::Begin(gameObject(), at + offset, kSpringStrength);
  return true;
}

void UIDraggablePanel::UpdateScrollbars(bool /*recalculateBounds*/) {
  if (!verticalScrollBar || !clipArea || !contentBounds) return;
  const float contentHeight = contentBounds->max.y - contentBounds->min.y;
  const float clipHeight = clipArea->max.y - clipArea->min.y;
  // Leaving here also keeps the divisor contentHeight - clipHeight below above zero.
  if (contentHeight <= clipHeight || contentHeight <= 0.0f) {
    verticalScrollBar->SetBarSize(1.0f);
    verticalScrollBar->SetValue(0.0f);
    verticalScrollBar->SetAlpha(0.0f);
    return;
  }
  // 0 with the content's top at the clip's top, 1 with its bottom at the clip's bottom.
  const float top = transform()->localPosition().y + contentBounds->max.y;
  verticalScrollBar->SetBarSize(clipHeight / contentHeight);
  // With a clip of 0..400 and content 1000 high, a top at 700 gives (700 - 400) / 600 = 0.5. The
  // clamp covers content dragged past its bounds.
  verticalScrollBar->SetValue(std::clamp((top - clipArea->max.y) / (contentHeight - clipHeight), 0.0f, 1.0f));
  verticalScrollBar->SetAlpha(1.0f);
}

void UIDraggablePanel::ResetPosition() {
  // Left running, the spring would carry the panel off again in its next Update.
  StopSpring();
  momentum_ = {};
  transform()->SetLocalPosition(originPosition);
  UpdateScrollbars(false);
}

void UIDraggablePanel::ResetOnDragPanel() {}

void UIDraggablePanel::LateUpdate() {
  if (pressed_ || momentum_.magnitude() <= kMomentumEpsilon) return;
  Move(momentum_);
  // The decay is per frame, not per second: a momentum of 10 moves the panel 10, 8, 6.4 and so on,
  // just under 50 units in all.
  momentum_ = momentum_ * kMomentumDecay;
  if (momentum_.magnitude() >= kMomentumEpsilon) return;
  momentum_ = {};
  if (restrictWithinPanel && clipArea && dragEffect == DragEffect::MomentumAndSpring) RestrictWithinBounds(false);
  // This comes in addition to the report Press made on release, so handlers can be called twice
  // for one drag.
  onDragFinished(DragonMode::None);
}

void UIDraggablePanel::Move(eng::Vector3 offset) {
  auto t = transform();
  t->SetLocalPosition(t->localPosition() + offset);
  UpdateScrollbars(false);
}

void UIDraggablePanel::StopSpring() {
  if (auto spring = GetComponent<SpringPanel>()) spring->SetEnabled(false);
}
