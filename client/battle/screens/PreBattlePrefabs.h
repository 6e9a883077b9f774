#pragma once
#include <array>

#include "battle/FormationDrop.h"
#include "engine/Vector2.h"

// Builders of the pre-battle screen (window 26) with its six draggable positions, the
// ranked-fight screen (window 38) and its pooled opponent item, and the layout of the
// formation they share with the drag's drop boxes.
class PreBattlePrefabs {
 public:
  // Home of each position: two rows of three, 0..2 above 3..5.
  static constexpr std::array<eng::Vector2, 6> kPositionHomes{
      {{-200.0f, 110.0f}, {0.0f, 110.0f}, {200.0f, 110.0f}, {-200.0f, -110.0f}, {0.0f, -110.0f}, {200.0f, -110.0f}}};
  // The drop box of each position: 180 wide and 200 high around its home, 20 apart.
  static constexpr FormationDrop::Columns kDropXs{-290.0f, -110.0f, -90.0f, 90.0f, 110.0f, 290.0f};
  static constexpr FormationDrop::Rows kDropYs{210.0f, 10.0f, -10.0f, -210.0f};
  // The drag lesson takes only position 4, in a smaller box around its home.
  static constexpr FormationDrop::Columns kLessonDropXs{-290.0f, -110.0f, -60.0f, 60.0f, 110.0f, 290.0f};
  static constexpr FormationDrop::Rows kLessonDropYs{210.0f, 10.0f, -50.0f, -170.0f};

  // Puts the builders in place of the placeholders.
  static void Register();
};
