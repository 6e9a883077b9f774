#pragma once
#include <cstddef>
#include <cstdint>

#include "battle/FormationDrop.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector2.h"

// Drags one position of the pre-battle screen's formation: the card follows the finger, and on
// release it snaps home and, dropped inside another position's box, swaps places with it (an
// empty position too); the formation is then saved and the screen redrawn. In the tutorial's
// first stage (step 201) only position 4 takes a drop, and the drag lesson's picture hides
// while the card is held and shows again after a miss.
class UIDragController : public eng::Script<UIDragController> {
 public:
  // Lifted toward the camera while held.
  static constexpr float kLift = 20.0f;
  // The position's digit stands at this index of the object's name.
  static constexpr size_t kDigitIndex = 9;

  static void Messages(eng::MessageTable<UIDragController>& t);

  eng::Ref<eng::GameObject> battleBeforeWindow;
  eng::Ref<eng::GameObject> uiRoot;
  int32_t slotIndex = -1;
  float startX = 0.0f;
  float startY = 0.0f;
  float uiHeight = 0.0f;
  // The drop boxes, set by the window's builder: the ordinary ones and the lesson's.
  FormationDrop::Columns xs{};
  FormationDrop::Rows ys{};
  FormationDrop::Columns guideXs{};
  FormationDrop::Rows guideYs{};

  void Awake() override;
  void Start() override;
  void OnPress(bool pressed);
  void OnDrag(eng::Vector2 delta);
  void GuideOnPress(bool pressed);
  void NormalOnPress(bool pressed);

 private:
  void PickUp();
  // Back home; the position dropped on, or FormationDrop::kMiss.
  int32_t Drop(bool lesson);
  void Swap(int32_t target);
};
