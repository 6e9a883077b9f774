/*
 * Fills, marks and recycles the card rows that the team pickers list. A picker takes a row from
 * the pool with Take, fills it by card, adjusts its check box, fade and mark, and returns all its
 * rows with GiveBack. The class holds no state: the picker owns the list of shown rows, and the
 * card id lives in the object names, from which ShowCardInfo finds the card again. Widgets are
 * found by child name through Part, and a missing one is skipped.
 */
#include "screens/world/TeamListRow.h"

#include "core/ObjectNames.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardFrames.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/LanguageManger.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/TeamCards.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// A missing part gives an empty reference just as an empty row does, so callers need a single
// test.
template <class T>
eng::Ref<T> PartComponent(const eng::Ref<eng::GameObject>& row, std::string_view name) {
  const auto part = TeamListRow::Part(row, name);
  return part ? part->GetComponent<T>() : eng::Ref<T>();
}

void SetPartText(const eng::Ref<eng::GameObject>& row, std::string_view name, const std::string& text) {
  if (auto label = PartComponent<UILabel>(row, name)) label->SetText(text);
}

void SetAlpha(const eng::Ref<UISprite>& sprite, float alpha) {
  if (!sprite) return;
  // The colour is read, changed in its alpha alone and written back, which keeps the sprite's
  // tint.
  auto colour = sprite->color();
  colour.a = alpha;
  sprite->SetColor(colour);
}

}  // namespace

// Searches depth first: each child is compared, then its whole subtree, before the next sibling.
// The first match wins, so part names should be unique within a row. The row's own name is not
// compared, as it becomes a card id.
eng::Ref<eng::GameObject> TeamListRow::Part(const eng::Ref<eng::GameObject>& row, std::string_view name) {
  if (!row) return {};
  // The picture is named by the card id once filled: it is found as the head's holder.
  if (name == PictureChild) {
    const auto head = Part(row, HeadChild);
    return head ? head->transform()->parent()->gameObject() : eng::Ref<eng::GameObject>();
  }
  const auto transform = row->transform();
  for (int i = 0; i < transform->childCount(); ++i) {
    const auto child = transform->GetChild(i)->gameObject();
    if (child->name() == name) return child;
    if (auto inside = Part(child, name)) return inside;
  }
  return {};
}

// A cost of 12 that does not fit gives [ff3c3c]12[ffffff]; one that fits gives [ffffff]12[ffffff].
std::string TeamListRow::CostText(int32_t cost, bool fits) {
  return std::string(fits ? kNormalColour : kWarningColour) + std::to_string(cost) + std::string(kColourEnd);
}

void TeamListRow::Fill(const eng::Ref<eng::GameObject>& row, const UserCardItem& card, bool fits, Extra extra) {
  if (!row) return;
  const std::string id = std::to_string(card.cardGuid);
  row->SetName(id);
  const auto* cardRow = TableManager::GetCardByID(card.templateID);
  // A missing Card row also leaves the appearance null, so the one test below reports both cases.
  const auto* appearance = cardRow ? TableManager::GetAppearanceByID(cardRow->get_Appearance()) : nullptr;
  if (!appearance)
    eng::Debug::LogError("TeamListRow: card template " + std::to_string(card.templateID) +
                         " has no Card or Appearance row");
  const auto& words = LanguageManger::GetMe();
  if (auto head = PartComponent<UISprite>(row, HeadChild); head && appearance)
    AtlasManager::get_Instance()->setHeadName(head, appearance->get_HeadIcon());
  const auto picture = Part(row, PictureChild);
  if (picture) {
    picture->SetName(id);
    picture->transform()->SetLocalScale({kHeadScale, kHeadScale, 1.0f});
  }
  // The text is set to empty when there is no name, because a row from the pool may still show the
  // name of an earlier card.
  SetPartText(row, NameChild, appearance ? words.GetWords(appearance->get_Name()) : std::string());
  SetPartText(row, HpChild, std::to_string(card.GetHp()));
  SetPartText(row, LevelChild, std::to_string(card.level));
  SetPartText(row, AttackChild, std::to_string(card.GetAttack()));
  SetCostColour(row, card.templateID, fits);
  if (auto element = PartComponent<UISprite>(row, ElementChild)) element->SetSpriteName(card.GetAttributeIconName());
  CardFrames::Show(row, card.templateID);
  if (extra == Extra::Stars) {
    // Each star is switched on or off explicitly, which undoes the state left by an earlier card.
    // With card.star at 3, Star1 to Star3 show and Star4 to Star7 hide; values above 7 show all
    // seven.
    for (size_t i = 0; i < StarChildren.size(); ++i)
      if (const auto star = Part(row, StarChildren[i])) star->SetActive(static_cast<int32_t>(i) < card.star);
  } else {
    const auto* skill = cardRow ? TableManager::GetLeaderskillByID(cardRow->get_SkillLeader()) : nullptr;
    SetPartText(row, LeaderSkillChild, skill ? words.GetWords(skill->get_Name()) : std::string());
  }
}

eng::Ref<eng::GameObject> TeamListRow::Take(const std::string& prefab, const eng::Ref<eng::GameObject>& grid,
                                            const eng::Ref<eng::Transform>& fallback, Rows& shown) {
  auto row = CardListItemPool::get_Instance()->GetListItem(prefab);
  if (!row) return row;
  // Parent first, then position and scale: both are relative to the parent, and a reused row may
  // carry values from its last place.
  row->transform()->SetParent(grid ? grid->transform() : fallback, false);
  row->transform()->SetLocalPosition({0.0f, 0.0f, -1.0f});
  row->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  shown.push_back(row);
  return row;
}

// Pass the same prefab name as to Take, since it tells the pool what kind of row comes back. The
// list is cleared at the end, so a second call returns nothing twice.
void TeamListRow::GiveBack(Rows& shown, const std::string& prefab) {
  for (const auto& row : shown)
    if (row) CardListItemPool::get_Instance()->DestroyItemAndPushToPool(row, prefab);
  shown.clear();
}

void TeamListRow::FillWithPicture(const eng::Ref<eng::GameObject>& row, const UserCardItem& card, bool fits,
                                  Extra extra, UIEventListener::VoidDelegate::Handler onPicture) {
  Fill(row, card, fits, extra);
  if (const auto picture = Part(row, PictureChild)) {
    auto listener = UIEventListener::Get(picture);
    // A reused row may still hold the handler of an earlier card; without clearing, one tap would
    // run both.
    listener->onClick.Clear();
    listener->onClick += std::move(onPicture);
  }
}

// Can be called alone to recolour the cost when the remaining leadership changes, without
// refilling the row. A template without a Card row shows a cost of 0.
void TeamListRow::SetCostColour(const eng::Ref<eng::GameObject>& row, int32_t templateId, bool fits) {
  const auto* cardRow = TableManager::GetCardByID(templateId);
  SetPartText(row, CostChild, CostText(cardRow ? cardRow->get_LeaderBase() : 0, fits));
}

void TeamListRow::SetState(const eng::Ref<eng::GameObject>& row, bool checked, bool enabled) {
  if (auto check = PartComponent<UICheckbox>(row, CheckChild)) check->SetIsChecked(checked);
  if (auto button = row ? row->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>())
    button->set_isEnabled(enabled);
  SetAlpha(PartComponent<UISprite>(row, FadeChild), enabled ? 1.0f : kDimmed);
}

// A row without a check box counts as unchecked.
bool TeamListRow::IsChecked(const eng::Ref<eng::GameObject>& row) {
  const auto check = PartComponent<UICheckbox>(row, CheckChild);
  return check && check->isChecked();
}

void TeamListRow::SetCheckEnabled(const eng::Ref<eng::GameObject>& row, bool enabled) {
  if (auto check = PartComponent<UICheckbox>(row, CheckChild)) check->SetEnabled(enabled);
}

void TeamListRow::SetMark(const eng::Ref<eng::GameObject>& row, bool shown, std::string_view sprite, float x) {
  if (const auto container = Part(row, MarkContainerChild)) container->SetActive(shown);
  const auto mark = Part(row, MarkChild);
  if (!mark) return;
  // The mark is placed and named even when its container is hidden. The sprite name has to be set
  // before MakePixelPerfect, which takes the size from the current sprite.
  mark->transform()->SetLocalPosition({x, 0.0f, -5.0f});
  if (auto markSprite = mark->GetComponent<UISprite>()) {
    markSprite->SetSpriteName(std::string(sprite));
    markSprite->MakePixelPerfect();
  }
}

void TeamListRow::ShowCardInfo(const eng::Ref<eng::GameObject>& picture) {
  const auto id = ObjectNames::IdOf(picture);
  // A picture whose name yields no id is ignored; otherwise the id is looked up in the bag at the
  // time of the tap, so a card that has since left it opens nothing.
  if (!id) return;
  if (auto card = TeamCards::Find(Obj_MyselfPlayer::GetMe()->cardBagList, *id)) BoxManager::showCardInfoMessage(card);
}
