#include "battle/screens/ItemParts.h"

#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UIGrid.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"

eng::Ref<eng::GameObject> ItemParts::Part(const eng::Ref<eng::GameObject>& item, std::string_view name) {
  if (!item) return {};
  const auto found = item->transform()->Find(name);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}

void ItemParts::SetText(const eng::Ref<eng::GameObject>& item, std::string_view name, const std::string& text) {
  const auto part = Part(item, name);
  if (auto label = part ? part->GetComponent<UILabel>() : eng::Ref<UILabel>()) label->SetText(text);
}

void ItemParts::SetSprite(const eng::Ref<eng::GameObject>& item, std::string_view name, const std::string& sprite) {
  const auto part = Part(item, name);
  if (auto widget = part ? part->GetComponent<UISprite>() : eng::Ref<UISprite>()) widget->SetSpriteName(sprite);
}

void ItemParts::Show(const eng::Ref<eng::GameObject>& item, std::string_view name, bool shown) {
  if (const auto part = Part(item, name)) part->SetActive(shown);
}

void ItemParts::ClearGrid(const eng::Ref<eng::GameObject>& grid) {
  if (!grid) return;
  const auto items = grid->transform();
  for (int i = items->childCount() - 1; i >= 0; --i) {
    const auto child = items->GetChild(i)->gameObject();
    child->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(child);
  }
  Reposition(grid);
}

void ItemParts::Reposition(const eng::Ref<eng::GameObject>& grid) {
  if (auto layout = grid ? grid->GetComponent<UIGrid>() : eng::Ref<UIGrid>()) layout->repositionNow = true;
}
