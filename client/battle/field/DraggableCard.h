#pragma once
#include <array>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

// Lets the player drag an own card onto another own position between fights: the drop
// position is found from the own frames' layout (columns 160 wide, rows 180 high around
// each frame, edges excluded), the formation swapped and saved, and the actors moved. Only
// while the replay waits between fights, never under the waiting box or during the revive
// effect; enemy cards carry it too and ignore touches.
class DraggableCard : public eng::Script<DraggableCard> {
 public:
  static constexpr float kHalfColumn = 80.0f;
  static constexpr float kHalfRow = 90.0f;
  static constexpr float kDragScale = 1024.0f;
  static constexpr float kLift = 50.0f;

  eng::Ref<eng::GameObject> battleObject;
  // Column c: left edge 2c, right edge 2c + 1.
  std::array<float, 6> xBounds{};
  // Top and bottom of the row of 0..2, then of 3..5.
  std::array<float, 4> yBounds{};
  int32_t slotIndex = -1;
  int32_t targetIndex = -1;
  float startX = 0.0f;
  float startY = 0.0f;
  float dragScale = kDragScale;
  eng::Vector3 startPosition;
  // The last touch moved the card, so the click that ends it is no tap.
  bool isDragged = false;

  static void Messages(eng::MessageTable<DraggableCard>& t);

  void Start() override;
  void OnPress(bool pressed);
  void OnDrag(eng::Vector2 delta);
  // After the actor was laid out on its new slot.
  void OnChangeSlot(int32_t index);

 private:
  // The press and release preconditions: the replay waits, the card is an own one.
  bool MayMove() const;
  void Drop();
};
