/*
 * Turns the drop point of a dragged card into a formation position by testing column edges first
 * and row edges second, and exchanges two positions in the player's battle array.
 */
#include "battle/FormationDrop.h"

#include <utility>

#include "player/Obj_MyselfPlayer.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace {
bool Inside(float low, float value, float high) { return low < value && value < high; }
}  // namespace

int32_t FormationDrop::Target(const Columns& xs, const Rows& ys, float x, float y) {
  for (int32_t c = 0; c < 3; ++c) {
    // Column 1 reads xs[2] and xs[3]; with y in the second row the result is 3 + 1 = 4.
    const auto i = static_cast<size_t>(2 * c);
    if (!Inside(xs[i], x, xs[i + 1])) continue;
    if (Inside(ys[1], y, ys[0])) return c;
    if (Inside(ys[3], y, ys[2])) return 3 + c;
    return kMiss;
  }
  return kMiss;
}

int32_t FormationDrop::LessonTarget(const Columns& xs, const Rows& ys, float x, float y) {
  return Inside(xs[2], x, xs[3]) && Inside(ys[3], y, ys[2]) ? 4 : kMiss;
}

void FormationDrop::Swap(Obj_MyselfPlayer& me, int32_t from, int32_t to) {
  if (from < 0 || to < 0 || from >= Obj_MyselfPlayer::kBattlePositions || to >= Obj_MyselfPlayer::kBattlePositions)
    return;
  std::swap(me.battleArray[static_cast<size_t>(to)], me.battleArray[static_cast<size_t>(from)]);
  // The else matters: swapping 4 and 2 with assistIndex 2 makes it 4, and a second independent
  // test would turn it back to 2.
  if (me.assistIndex == to)
    me.assistIndex = from;
  else if (me.assistIndex == from)
    me.assistIndex = to;
  me.SavebattleArray();
}
