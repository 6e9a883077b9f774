#pragma once
#include "engine/GameObject.h"

// The road's list grids: emptied at once, before a fill makes their items again.
class ItemParts {
 public:
  // Detaches and destroys every child, last first, and asks the grid to lay out again. The
  // children leave at once, so new items of the same names are the ones found by name.
  static void ClearGrid(const eng::Ref<eng::GameObject>& grid);
};
