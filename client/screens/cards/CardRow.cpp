#include "screens/cards/CardRow.h"

#include "core/LanguageManger.h"
#include "core/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "screens/cards/HeroesController.h"
#include "tables/TableManager.h"

namespace CardRow {

namespace {

using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;
using H = HeroesController;
using UiEdits::ChildOf;
using UiEdits::SetShown;
using UiEdits::SetSprite;
using UiEdits::SetText;

}  // namespace

void FillCard(const eng::Ref<eng::GameObject>& item, const UserCardItem& card) {
  const auto* row = TableManager::GetCardByID(card.templateID);
  const int32_t star = row ? row->get_Star() : -1;
  if (star >= 0 && star < static_cast<int32_t>(UserCardItem::iconFrameNames.size())) {
    SetSprite(item, H::FrameChild, UserCardItem::iconFrameNames[static_cast<size_t>(star)]);
    SetSprite(item, H::Frame2Child, UserCardItem::iconFrameNames2[static_cast<size_t>(star)]);
  }
  const auto* look = row ? TableManager::GetAppearanceByID(row->get_Appearance()) : nullptr;
  if (look) {
    SetText(item, H::NameChild, LanguageManger::GetMe().GetWords(look->get_Name()));
    SetSprite(item, H::HeadChild, look->get_HeadIcon());
  }
  SetText(item, H::HpChild, std::to_string(card.GetHp()));
  SetText(item, H::AttackChild, std::to_string(card.GetAttack()));
  SetText(item, H::LevelChild, std::to_string(card.level));
  const auto stars = ChildOf(item, H::StarsChild);
  for (size_t k = 0; k < H::StarChildren.size(); ++k)
    SetShown(stars, H::StarChildren[k], static_cast<int32_t>(k) + 1 <= card.star);
  SetSprite(item, H::ElementChild, card.GetAttributeIconName());
}

}  // namespace CardRow
