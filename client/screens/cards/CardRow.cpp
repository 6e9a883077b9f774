/*
 * Fills the visible parts of one card row from a card and its table rows. FillCard first collects
 * the row's named children in a single pass, then writes sprites and texts through small setters
 * that ignore a missing child or widget. Frames, name and head picture come from the tables, while
 * hit points, attack, level, star icons and element come from the card itself.
 */
#include "screens/cards/CardRow.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/roots/LanguageManger.h"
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
using Child = eng::Ref<eng::Transform>;

// The children of the row that FillCard edits.
enum Part : size_t { kFrame, kFrame2, kName, kHead, kHp, kAttack, kLevel, kStars, kElement, kPartCount };
// Must stay in the order of Part, since its values index both this array and the children found
// through it.
constexpr std::array<std::string_view, kPartCount> kPartNames{H::FrameChild, H::Frame2Child, H::NameChild,
                                                              H::HeadChild,  H::HpChild,     H::AttackChild,
                                                              H::LevelChild, H::StarsChild,  H::ElementChild};

// For each name, the first child of `parent` so named, as Transform::Find gives it, found in one
// pass over the children: a row is filled part by part, and a search per part went over them
// all each time. None for a missing parent or child.
template <size_t N>
std::array<Child, N> ChildrenNamed(const Child& parent, const std::array<std::string_view, N>& names) {
  std::array<Child, N> found;
  if (!parent) return found;
  const int count = parent->childCount();
  for (int i = 0; i < count; ++i) {
    Child child = parent->GetChild(i);
    const std::string& name = child->name();
    for (size_t k = 0; k < N; ++k) {
      // A name already found is skipped, so the first of several children with the same name wins.
      // Names matching no child leave an empty reference, which the setters accept.
      if (found[k] || names[k] != name) continue;
      found[k] = child;
      break;
    }
  }
  return found;
}

void SetSprite(const Child& part, const std::string& sprite) {
  if (!part) return;
  if (auto widget = part->GetComponent<UISprite>()) widget->SetSpriteName(sprite);
}

void SetText(const Child& part, const std::string& text) {
  if (!part) return;
  if (auto label = part->GetComponent<UILabel>()) label->SetText(text);
}

}  // namespace

void FillCard(const eng::Ref<eng::GameObject>& item, const UserCardItem& card) {
  const auto parts = ChildrenNamed(item ? item->transform() : Child(), kPartNames);
  const auto* row = TableManager::GetCardByID(card.templateID);
  // Without a Card row the star is -1, which fails the range test below. The frames then keep
  // their sprites instead of the name arrays being read out of range.
  const int32_t star = row ? row->get_Star() : -1;
  if (star >= 0 && star < static_cast<int32_t>(UserCardItem::iconFrameNames.size())) {
    SetSprite(parts[kFrame], UserCardItem::iconFrameNames[static_cast<size_t>(star)]);
    SetSprite(parts[kFrame2], UserCardItem::iconFrameNames2[static_cast<size_t>(star)]);
  }
  // The appearance is reached through the Card row, so a missing row also leaves name and head
  // picture as they were.
  const auto* look = row ? TableManager::GetAppearanceByID(row->get_Appearance()) : nullptr;
  if (look) {
    SetText(parts[kName], LanguageManger::GetMe().GetWords(look->get_Name()));
    SetSprite(parts[kHead], look->get_HeadIcon());
  }
  SetText(parts[kHp], std::to_string(card.GetHp()));
  SetText(parts[kAttack], std::to_string(card.GetAttack()));
  SetText(parts[kLevel], std::to_string(card.level));
  // If the stars container is missing this yields only empty references and the loop does nothing.
  const auto stars = ChildrenNamed(parts[kStars], H::StarChildren);
  // Index 0 is the first star: a card of star 3 shows indexes 0 to 2 and hides the rest. Hiding
  // matters as much as showing, because a reused row may still show another card's stars. The
  // card's own star counts here, not the template's Star used for the frames.
  for (size_t k = 0; k < stars.size(); ++k)
    if (stars[k]) stars[k]->gameObject()->SetActive(static_cast<int32_t>(k) + 1 <= card.star);
  SetSprite(parts[kElement], card.GetAttributeIconName());
}

}  // namespace CardRow
