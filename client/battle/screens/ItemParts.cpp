/*
 * Empties a list grid from the last child to the first, so detaching one never shifts a child
 * still to be visited; a null grid is ignored.
 */
#include "battle/screens/ItemParts.h"

#include "core/roots/UiEdits.h"
#include "engine/Object.h"
#include "engine/Transform.h"

void ItemParts::ClearGrid(const eng::Ref<eng::GameObject>& grid) {
  if (!grid) return;
  const auto items = grid->transform();
  for (int i = items->childCount() - 1; i >= 0; --i) {
    const auto child = items->GetChild(i)->gameObject();
    child->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(child);
  }
  UiEdits::Reposition(grid);
}
