#pragma once
#include "engine/Script.h"

// Lays its active children out on a grid of cells, in child order or by name. Setting
// repositionNow lays them out on the grid's next update; Reposition does it at once.
class UIGrid : public eng::Script<UIGrid> {
 public:
  enum class Arrangement { Horizontal, Vertical };

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200.0f;
  float cellHeight = 200.0f;
  // Cells per row (horizontal) or column (vertical); 0 puts them all on one line.
  int maxPerLine = 0;
  bool sorted = false;
  bool hideInactive = true;
  bool repositionNow = false;

  void Reposition();

  void Start() override;
  void Update() override;
};
