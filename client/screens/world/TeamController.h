#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"

class MainUILogic;

// The team tab, window 2 of the main scene: the five team cards, the team cost against the
// leadership, the fight value (Obj_MyselfPlayer::GetFightValue), the task and mail badges and
// the buttons to the card, team, mail, task, gift-code and purchase screens. Every showing
// fills it from the player model and moves the team-related tutorial steps on; the slots are
// drawn again only when their cards (id, template, level) differ from the ones drawn. A slot
// whose card is not owned shows empty; a Card row's Star outside the frame table shows no
// frame, with an error line.
class TeamController : public eng::Script<TeamController> {
 public:
  static constexpr std::array<std::string_view, 5> SlotChildren{"Slot0", "Slot1", "Slot2", "Slot3", "Slot4"};
  static constexpr std::string_view SlotContentChild = "Content";
  static constexpr std::string_view SlotLevelChild = "Level";
  static constexpr std::string_view SlotBodyChild = "Body";
  static constexpr std::string_view SlotFrameChild = "Frame";
  static constexpr std::string_view TaskBadgeChild = "TaskBadge";
  static constexpr std::string_view MailBadgeChild = "MailBadge";
  static constexpr std::string_view BadgeCountChild = "Count";
  static constexpr std::string_view CostLabelChild = "CostLabel";
  static constexpr std::string_view PowerLabelChild = "PowerLabel";
  static constexpr std::string_view MailButtonChild = "MailButton";
  static constexpr std::string_view EvolutionButtonChild = "EvolutionButton";
  static constexpr std::string_view HeroButtonChild = "HeroButton";
  static constexpr std::string_view TaskButtonChild = "TaskButton";
  static constexpr std::string_view StrengthenButtonChild = "StrengthenButton";
  static constexpr std::string_view UpdateButtonChild = "UpdateButton";
  static constexpr std::string_view GiftButtonChild = "GiftButton";
  static constexpr std::string_view ShopButtonChild = "ShopButton";

  // Messages the window's buttons send.
  static constexpr std::string_view kOnMailWindow = "OnMailWindow";
  static constexpr std::string_view konEvolutionWindow = "onEvolutionWindow";
  static constexpr std::string_view konHeroWindow = "onHeroWindow";
  static constexpr std::string_view kOnTaskInfoWindow = "OnTaskInfoWindow";
  static constexpr std::string_view kOnCardStrengthenWindow = "OnCardStrengthenWindow";
  static constexpr std::string_view konUpdateWindow = "onUpdateWindow";
  static constexpr std::string_view kLoadSelectHeaderWindow = "LoadSelectHeaderWindow";
  static constexpr std::string_view kLoadSelectMemberWindow = "LoadSelectMemberWindow";
  static constexpr std::string_view kOnGetGift = "OnGetGift";
  static constexpr std::string_view kOnShopClick = "OnShopClick";

  // Usage ids.
  static constexpr int32_t kHeroUsage = 44;
  static constexpr int32_t kUpdateUsage = 45;
  static constexpr int32_t kEvolutionUsage = 46;
  static constexpr int32_t kTaskUsage = 47;
  static constexpr int32_t kStrengthenUsage = 48;
  static constexpr int32_t kMailUsage = 49;
  static constexpr int32_t kHeaderUsage = 50;
  static constexpr int32_t kHeaderGuideUsage = 11;
  static constexpr int32_t kMemberUsage = 51;
  static constexpr int32_t kMemberGuideUsage = 13;
  static constexpr char kSeparator = '/';

  std::array<eng::Ref<eng::GameObject>, 5> teamSlots;
  eng::Ref<eng::GameObject> taskBadge;
  eng::Ref<eng::GameObject> mailBadge;
  eng::Ref<UILabel> costLabel;
  eng::Ref<UILabel> powerLabel;
  eng::Ref<MainUILogic> mainUILogic;

  static void Messages(eng::MessageTable<TeamController>& t);

  void Start() override;
  void OnEnable() override;

  void CheckTaskAndMail();
  void UpdateMailListDone(bool) {}
  void UpdateGuide();

  void OnMailWindow();
  void onEvolutionWindow();
  void onHeroWindow();
  void OnTaskInfoWindow();
  void OnCardStrengthenWindow();
  void onUpdateWindow();
  void LoadSelectHeaderWindow();
  void LoadSelectMemberWindow();
  void OnGetGift();
  void OnShopClick();

  eng::Ref<eng::Transform> getGuideHeadButton() const;
  eng::Ref<eng::Transform> getGuideMemberButton() const;
  eng::Ref<eng::Transform> getGuideMember1Button() const;
  eng::Ref<eng::GameObject> getGuideUpdateButton() const;
  eng::Ref<eng::GameObject> getGuideStrengthenButton() const;
  eng::Ref<eng::GameObject> getGuideMissionButton() const;

 private:
  // What a slot was drawn with: its team entry and that card's template and level (-1 and 0:
  // the card is not owned).
  struct SlotCard {
    int64_t id = 0;
    int32_t templateId = -1;
    int32_t level = 0;
    bool operator==(const SlotCard&) const = default;
  };

  void FillSlots();
  void FillSums();
  eng::Ref<MainUILogic> Root();
  eng::Ref<eng::GameObject> Child(std::string_view name) const;

  // None until the slots were first drawn.
  std::optional<std::array<SlotCard, 5>> drawnSlots;
};
