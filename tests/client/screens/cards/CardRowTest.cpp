/*
 * Fills card rows through CardRow::FillCard and reads sprites, labels and active flags back from
 * the children. One test loads the real list row and compares it with the tables and the card's
 * own values. The other builds a bare row by hand to fix what happens with repeated names, absent
 * parts, an unknown template and a null row.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ClientWorld.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/ResourceManager.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/UserCardItem.h"
#include "screens/cards/CardRow.h"
#include "screens/cards/CardsPrefabs.h"
#include "screens/cards/HeroesController.h"
#include "tables/TableManager.h"

namespace {

using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;
using H = HeroesController;

// Gives a null reference for a path that is not there. SpriteOf and TextOf do not check for that,
// nor for a missing component.
eng::Ref<eng::GameObject> Part(const eng::Ref<eng::GameObject>& parent, std::string_view path) {
  const auto found = parent->transform()->Find(path);
  return found ? found->gameObject() : eng::Ref<eng::GameObject>();
}
std::string SpriteOf(const eng::Ref<eng::GameObject>& part) { return part->GetComponent<UISprite>()->spriteName(); }
std::string TextOf(const eng::Ref<eng::GameObject>& part) { return part->GetComponent<UILabel>()->text(); }

UserCardItem RowCard(int32_t templateId, int32_t level, int32_t star) {
  UserCardItem card;
  card.cardGuid = 77;
  card.templateID = templateId;
  card.level = level;
  card.star = star;
  card.skillLevel = 1;
  return card;
}

TEST(CardRowTest, EveryPartOfTheListRowShowsTheCardAndItsTables) {
  ClientWorld world;
  // The row is loaded by its prefab name just below, so registration comes first.
  CardsPrefabs::Register();
  const auto row = ResourceManager::get_Instance()->loadWidget(std::string(H::kItemPrefabName));
  ASSERT_TRUE(row);
  const UserCardItem card = RowCard(1008, 10, 3);
  const auto* table = TableManager::GetCardByID(card.templateID);
  ASSERT_TRUE(table);
  const auto* look = TableManager::GetAppearanceByID(table->get_Appearance());
  ASSERT_TRUE(look);
  CardRow::FillCard(row, card);
  // The frames go by the table's star, while the lit stars go by the card's own, as the second
  // fill with star 1 shows.
  const auto star = static_cast<size_t>(table->get_Star());
  EXPECT_EQ(SpriteOf(Part(row, H::FrameChild)), UserCardItem::iconFrameNames[star]);
  EXPECT_EQ(SpriteOf(Part(row, H::Frame2Child)), UserCardItem::iconFrameNames2[star]);
  EXPECT_EQ(TextOf(Part(row, H::NameChild)), LanguageManger::GetMe().GetWords(look->get_Name()));
  // Two empty strings would also have matched above; this rules them out.
  EXPECT_FALSE(TextOf(Part(row, H::NameChild)).empty());
  EXPECT_EQ(SpriteOf(Part(row, H::HeadChild)), look->get_HeadIcon());
  EXPECT_EQ(TextOf(Part(row, H::HpChild)), std::to_string(card.GetHp()));
  EXPECT_EQ(TextOf(Part(row, H::AttackChild)), std::to_string(card.GetAttack()));
  EXPECT_EQ(TextOf(Part(row, H::LevelChild)), "10");
  EXPECT_EQ(SpriteOf(Part(row, H::ElementChild)), card.GetAttributeIconName());
  const auto stars = Part(row, H::StarsChild);
  for (size_t k = 0; k < H::StarChildren.size(); ++k)
    EXPECT_EQ(Part(stars, H::StarChildren[k])->activeSelf(), k < 3) << k;

  // Filled again with a card of fewer stars, as a pooled row is.
  CardRow::FillCard(row, RowCard(1008, 2, 1));
  EXPECT_EQ(TextOf(Part(row, H::LevelChild)), "2");
  for (size_t k = 0; k < H::StarChildren.size(); ++k)
    EXPECT_EQ(Part(stars, H::StarChildren[k])->activeSelf(), k < 1) << k;
}

TEST(CardRowTest, OfTwoChildrenOfOneNameTheFirstIsFilledAndMissingPartsAreLeft) {
  ClientWorld world;
  // Only level and star children are added, so FillCard has to pass over the frames, name, icons
  // and other numbers.
  const auto row = eng::GameObject::Create("Row");
  const auto child = [](const eng::Ref<eng::GameObject>& parent, std::string_view name) {
    auto go = eng::GameObject::Create(std::string(name));
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  const auto first = child(row, H::LevelChild)->AddComponent<UILabel>();
  const auto second = child(row, H::LevelChild)->AddComponent<UILabel>();
  const auto stars = child(row, H::StarsChild);
  const auto star2 = child(stars, H::StarChildren[1]);
  const auto star2Again = child(stars, H::StarChildren[1]);
  CardRow::FillCard(row, RowCard(1008, 12, 1));
  EXPECT_EQ(first->text(), "12");
  EXPECT_EQ(second->text(), "");
  // Star 1 hides the second star, but only on the first child of that name; its twin stays active
  // as created.
  EXPECT_FALSE(star2->activeSelf());
  EXPECT_TRUE(star2Again->activeSelf());
  // A template without tables still fills the numbers; no row at all is left alone.
  CardRow::FillCard(row, RowCard(999999, 5, 2));
  EXPECT_EQ(first->text(), "5");
  // Level and star come from the card itself, so star 2 lights this child again without a Card
  // row.
  EXPECT_TRUE(star2->activeSelf());
  // Nothing is left to compare here: the test passes if the call returns.
  CardRow::FillCard(eng::Ref<eng::GameObject>(), RowCard(1008, 1, 1));
}

}  // namespace
