/*
 * Writes the local positions of a transform's children so that they fill a grid of cells. The
 * layout runs on Start, on an update that finds repositionNow raised, or on a direct call, and
 * each run gathers the children afresh.
 */
#include "ngui/UIGrid.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"

void UIGrid::Start() { Reposition(); }

void UIGrid::Update() {
  if (!repositionNow) return;
  repositionNow = false;
  Reposition();
}

void UIGrid::Reposition() {
  auto self = transform();
  std::vector<eng::Ref<eng::Transform>> cells;
  for (int i = 0; i < self->childCount(); ++i) {
    auto child = self->GetChild(i);
    if (!hideInactive || child->gameObject()->activeSelf()) cells.push_back(child);
  }
  // The sort is stable, so children with equal names keep their child order.
  if (sorted)
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });

  // x counts cells along a line and y counts lines. With maxPerLine 3 the fourth cell has x 0 and
  // y 1: at (0, -cellHeight) when horizontal, at (cellWidth, 0) when vertical.
  int x = 0, y = 0;
  for (auto& cell : cells) {
    const float depth = cell->localPosition().z;
    if (arrangement == Arrangement::Horizontal)
      cell->SetLocalPosition({cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y), depth});
    else
      cell->SetLocalPosition({cellWidth * static_cast<float>(y), -cellHeight * static_cast<float>(x), depth});
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
}
