#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/roots/BagItemsPage.h"
#include "core/roots/CardFrames.h"
#include "engine/GameObject.h"
#include "ngui/UIEventListener.h"
#include "player/UserCardItem.h"

// The row both team pickers list a card with (prefab kPrefabName, from CardListItemPool): its
// child names, its content and its three state parts (check box, select button, fade). The
// row's object name and its picture's name are the card id in decimal, read back as 64 bits.
class TeamListRow {
 public:
  static constexpr std::string_view kPrefabName = "TeamCardItem";
  static constexpr std::string_view PictureChild = "Picture";
  static constexpr std::string_view HeadChild = "Head";
  static constexpr std::string_view FrameChild = CardFrames::kFrameChild;
  static constexpr std::string_view Frame2Child = CardFrames::kFrame2Child;
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view HpChild = "Hp";
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view AttackChild = "Attack";
  static constexpr std::string_view CostChild = "Cost";
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::array<std::string_view, 7> StarChildren{"Star1", "Star2", "Star3", "Star4",
                                                                "Star5", "Star6", "Star7"};
  static constexpr std::string_view LeaderSkillChild = "LeaderSkill";
  static constexpr std::string_view MarkContainerChild = "MarkContainer";
  static constexpr std::string_view MarkChild = "Mark";
  static constexpr std::string_view CheckChild = "Check";
  static constexpr std::string_view FadeChild = "Fade";
  static constexpr std::string_view kLeaderMark = "team_mark_leader";
  static constexpr std::string_view kMemberMark = "team_mark_member";
  // Cost colour markups, eight characters each.
  static constexpr std::string_view kNormalColour = "[ffffff]";
  static constexpr std::string_view kWarningColour = "[ff3c3c]";
  // Back to the normal colour after the number.
  static constexpr std::string_view kColourEnd = "[ffffff]";
  static constexpr float kDimmed = 0.5f;
  static constexpr float kHeadScale = 82.0f;

  // What the row shows beside the numbers: the member picker's star marks or the leader
  // picker's leader-skill name.
  enum class Extra { Stars, LeaderSkill };

  using Rows = std::vector<eng::Ref<eng::GameObject>>;

  // Hands a picker's card list to the pager on its object: each page asks the picker's
  // CalculateShowItems, first clears the shown rows (OnDragonFinishedClearItemsFun) and draws
  // every card with ShowCardItem.
  template <class Picker>
  static void StartPages(Picker& picker) {
    auto page = picker.template GetComponent<BagItemsPage>();
    if (!page) return;
    page->pageChanging.Clear();
    page->showCardItem.Clear();
    page->calculateShowItemsFunction = [self = eng::Ref<Picker>(&picker)] {
      return self ? self->CalculateShowItems() : std::vector<BagItemsPage::CardPtr>();
    };
    page->pageChanging += eng::Bind(&picker, &Picker::OnDragonFinishedClearItemsFun);
    page->showCardItem += eng::Bind(&picker, &Picker::ShowCardItem);
    page->StartBagItemPages();
  }
  // A row of the prefab from the pool, under the grid (under `fallback` without one), kept in
  // `shown` until GiveBack; none when the pool has none.
  static eng::Ref<eng::GameObject> Take(const std::string& prefab, const eng::Ref<eng::GameObject>& grid,
                                        const eng::Ref<eng::Transform>& fallback, Rows& shown);
  // Every shown row that still exists back to the pool; `shown` empties.
  static void GiveBack(Rows& shown, const std::string& prefab);
  // Fill, and a tap on the row's picture runs `onPicture` (the picker's card information).
  static void FillWithPicture(const eng::Ref<eng::GameObject>& row, const Games::LogicObject::UserCardItem& card,
                              bool fits, Extra extra, UIEventListener::VoidDelegate::Handler onPicture);
  // Names the row and its picture by the card id and fills the content; the cost in the
  // normal colour when it fits, else the warning colour. A card without its Card or
  // Appearance row fills only what the card record itself holds, with an error line.
  static void Fill(const eng::Ref<eng::GameObject>& row, const Games::LogicObject::UserCardItem& card, bool fits,
                   Extra extra);
  static void SetCostColour(const eng::Ref<eng::GameObject>& row, int32_t templateId, bool fits);
  // The check box's state, the select button and the fade (1, or kDimmed when disabled).
  static void SetState(const eng::Ref<eng::GameObject>& row, bool checked, bool enabled);
  static bool IsChecked(const eng::Ref<eng::GameObject>& row);
  // Switches the check box component (a disabled one ignores taps).
  static void SetCheckEnabled(const eng::Ref<eng::GameObject>& row, bool enabled);
  // The mark container shown or hidden, its mark sprite named, placed and sized to it.
  static void SetMark(const eng::Ref<eng::GameObject>& row, bool shown, std::string_view sprite, float x);
  // The card information box for the owned card the picture is named by; nothing for an id
  // not owned.
  static void ShowCardInfo(const eng::Ref<eng::GameObject>& picture);
  static eng::Ref<eng::GameObject> Part(const eng::Ref<eng::GameObject>& row, std::string_view name);
  static std::string CostText(int32_t cost, bool fits);
};
