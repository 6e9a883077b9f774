#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"

// The list items of the road's screens are filled through their named parts; a missing part is
// passed over, so a thinner prefab shows less but never stops a fill.
class ItemParts {
 public:
  static eng::Ref<eng::GameObject> Part(const eng::Ref<eng::GameObject>& item, std::string_view name);
  static void SetText(const eng::Ref<eng::GameObject>& item, std::string_view name, const std::string& text);
  static void SetSprite(const eng::Ref<eng::GameObject>& item, std::string_view name, const std::string& sprite);
  static void Show(const eng::Ref<eng::GameObject>& item, std::string_view name, bool shown);
  // Detaches and destroys every child, last first, and asks the grid to lay out again. The
  // children leave at once, so new items of the same names are the ones found by name.
  static void ClearGrid(const eng::Ref<eng::GameObject>& grid);
  static void Reposition(const eng::Ref<eng::GameObject>& grid);
};
