#pragma once
#include <array>
#include <cstdint>

namespace Games::CharacterLogic {
class Obj_MyselfPlayer;
}

// Where a card dragged on a formation of six positions lands, and the swap that follows. The
// positions stand in two rows of three (0..2 above 3..5); a drop box is given by its column
// edges and row edges, and a point on an edge lies in no box.
class FormationDrop {
 public:
  static constexpr int32_t kMiss = -1;
  // Column c spans xs[2c] .. xs[2c + 1].
  using Columns = std::array<float, 6>;
  // The first row spans ys[1] .. ys[0], the second ys[3] .. ys[2].
  using Rows = std::array<float, 4>;

  // The position whose box holds (x, y), or kMiss. Columns are tried from the left; once one
  // holds x, a y outside both rows is a miss.
  static int32_t Target(const Columns& xs, const Rows& ys, float x, float y);
  // Position 4 when its box holds (x, y), else kMiss: the tutorial's drag lesson takes no other.
  static int32_t LessonTarget(const Columns& xs, const Rows& ys, float x, float y);
  // Swaps the two positions of the battle array, moves assistIndex with the assist card and
  // saves the formation. Positions outside 0..5 change nothing.
  static void Swap(Games::CharacterLogic::Obj_MyselfPlayer& me, int32_t from, int32_t to);
};
