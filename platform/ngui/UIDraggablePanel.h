#pragma once
#include <cstdint>
#include <optional>

#include "engine/Delegate.h"
#include "engine/Script.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "ngui/UIScrollBar.h"

// A scroll panel: list items forward press, drag and scroll to it (UIDragPanelContents) and
// it moves its object. On top of plain scrolling it locks a two-axis drag to the dominant
// axis, reports a horizontal swipe on release, springs back horizontally to where it woke,
// and can hold short content at the top.
//
// Nothing is drawn, so its motion is a small deterministic model:
// - one screen pixel of drag moves the panel one local unit (times the drag scale);
// - momentum is the last drag step; after release it moves the panel every LateUpdate and
//   shrinks by kMomentumDecay per frame until it falls below kMomentumEpsilon;
// - bounds: clipArea is the visible area in the parent's space, contentBounds the content in
//   the panel's own space; both are set by the owner. Without either nothing is constrained.
//   Content that fits the area must lie inside it; larger content must cover it.
class UIDraggablePanel : public eng::Script<UIDraggablePanel> {
 public:
  enum class DragonMode : int32_t { None = 0, Next = 1, Previous = 2 };
  using OnDragFinished = eng::Delegate<void(DragonMode)>;
  enum class DragEffect { None, Momentum, MomentumAndSpring };

  struct Area {
    eng::Vector2 min;
    eng::Vector2 max;
  };

  static constexpr float kSwipeDistance = 100.0f;  // screen pixels between press and release
  static constexpr float kSpringStrength = 13.0f;
  static constexpr float kMomentumDecay = 0.8f;
  static constexpr float kMomentumEpsilon = 0.0001f;
  static constexpr float kConstraintEpsilon = 0.001f;
  // Local units one scroll-wheel notch moves the panel.
  static constexpr float kScrollStep = 100.0f;

  // Toolkit fields.
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  eng::Vector3 scale{1.0f, 1.0f, 0.0f};
  eng::Ref<UIScrollBar> verticalScrollBar;
  std::optional<Area> clipArea;
  std::optional<Area> contentBounds;
  OnDragFinished onDragFinished;

  // This client's fields.
  DragonMode currentDragonMode = DragonMode::None;
  bool keepShortContentAtTop = false;
  eng::Vector3 originPosition;
  int32_t lockedAxis = 0;  // 0 none yet, 1 vertical, 2 horizontal
  eng::Vector2 pressPosition;
  bool dragIsHorizontal = false;
  bool dragAxisDecided = false;

  void Press(bool pressed);
  void Drag(eng::Vector2 screenDelta);
  void Scroll(float delta);
  // Moves the content back inside the clip area; false when it already was.
  bool RestrictWithinBounds(bool instant);
  // Writes the vertical scroll bar from the panel's place. The bounds are set by the owner,
  // so there is nothing to recalculate; the flag is kept for the callers' sake.
  void UpdateScrollbars(bool recalculateBounds);
  // Back to where the panel woke, at rest.
  void ResetPosition();
  void ResetOnDragPanel();
  bool pressed() const { return pressed_; }
  eng::Vector3 momentum() const { return momentum_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  // The offset that brings the content back inside the clip area (zero without bounds).
  eng::Vector3 ConstrainOffset() const;
  void Move(eng::Vector3 offset);
  void StopSpring();

  bool pressed_ = false;
  eng::Vector3 momentum_;
};
