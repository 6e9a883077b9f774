#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "player/UserCardItem.h"

class CardIcon;
class CardLarge;
class UIImageButton;
class UILabel;
class UITexture;

// The evolution screen, window 30 of the main scene: a card chosen in the card picker
// (window 32), its evolved preview, the five Evolve slots with the materials the screen finds
// in the bag itself (CardOrders::EvolutionSlots: one card per slot, never the card itself or a
// team or protected card), the cost (star x 10000) and one evolution request. A success plays
// the material effects, then the two stage effects, and leaves only the evolved card shown. A
// reply after which the bag still holds the card with its old template was refused: nothing
// plays and the screen is worked out again.
class EvolutionController : public eng::Script<EvolutionController> {
 public:
  using Card = Games::LogicObject::UserCardItem;
  static constexpr int32_t kSlots = 5;
  static constexpr int32_t kCostPerStar = 10000;
  static constexpr int32_t kMoneyShortPopup = 14;
  static constexpr int32_t kPickerMode = 2;
  static constexpr char kSeparator = '/';
  static constexpr std::string_view kCountSuffix = " owned";

  // Children, by role.
  static constexpr std::string_view HeroBgButtonChild = "HeroBg";
  static constexpr std::string_view CurrentCardChild = "CurrentCard";
  static constexpr std::string_view EvolvedCardChild = "EvolvedCard";
  static constexpr std::string_view EvolvedMaskChild = "Mask";
  static constexpr std::string_view InfoChild = "Info";
  static constexpr std::string_view DecorationChild = "Decoration";
  static constexpr std::string_view CurLevelChild = "CurLevel";
  static constexpr std::string_view CurHpChild = "CurHp";
  static constexpr std::string_view CurAttackChild = "CurAttack";
  static constexpr std::string_view CurSkillNameChild = "CurSkillName";
  static constexpr std::string_view CurSkillLevelChild = "CurSkillLevel";
  static constexpr std::string_view NextLevelChild = "NextLevel";
  static constexpr std::string_view NextHpChild = "NextHp";
  static constexpr std::string_view NextAttackChild = "NextAttack";
  static constexpr std::string_view NextSkillNameChild = "NextSkillName";
  static constexpr std::string_view NextSkillLevelChild = "NextSkillLevel";
  static constexpr std::string_view CostChild = "Cost";
  static constexpr std::array<std::string_view, 5> SlotChildren{"Slot0", "Slot1", "Slot2", "Slot3", "Slot4"};
  static constexpr std::string_view SlotIconChild = "Icon";
  static constexpr std::string_view SlotCountChild = "Count";
  static constexpr std::string_view SlotEffectChild = "Effect";
  static constexpr std::string_view StageOneChild = "StageOne";
  static constexpr std::string_view StageTwoChild = "StageTwo";
  static constexpr std::string_view StageTwoHolderChild = "StageTwoHolder";
  static constexpr std::string_view StageTwoGlowChild = "Glow";
  static constexpr std::string_view EvolveButtonChild = "EvolveButton";
  static constexpr std::string_view BackButtonChild = "BackButton";

  // Messages the window's buttons send.
  static constexpr std::string_view kOnSelectHero = "OnSelectHero";
  static constexpr std::string_view kOnTargetCardIconBtn = "OnTargetCardIconBtn";
  static constexpr std::string_view kOnSelectMaterial = "OnSelectMaterial";
  static constexpr std::string_view kOnCardEvolution = "OnCardEvolution";
  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";

  // Widgets (wired by the window prefab).
  eng::Ref<CardLarge> currentCard;
  eng::Ref<CardLarge> evolvedCard;
  eng::Ref<UITexture> evolvedMask;
  eng::Ref<eng::GameObject> info;
  eng::Ref<eng::GameObject> decoration;
  eng::Ref<UILabel> curLevelLabel;
  eng::Ref<UILabel> curHpLabel;
  eng::Ref<UILabel> curAttackLabel;
  eng::Ref<UILabel> curSkillNameLabel;
  eng::Ref<UILabel> curSkillLevelLabel;
  eng::Ref<UILabel> nextLevelLabel;
  eng::Ref<UILabel> nextHpLabel;
  eng::Ref<UILabel> nextAttackLabel;
  eng::Ref<UILabel> nextSkillNameLabel;
  eng::Ref<UILabel> nextSkillLevelLabel;
  eng::Ref<UILabel> costLabel;
  std::array<eng::Ref<CardIcon>, 5> materialIcons;
  std::array<eng::Ref<UILabel>, 5> countLabels;
  std::array<eng::Ref<eng::GameObject>, 5> materialEffects;
  eng::Ref<eng::GameObject> stageOneEffect;
  eng::Ref<eng::GameObject> stageTwoEffect;
  eng::Ref<eng::GameObject> stageTwoHolder;
  eng::Ref<UIImageButton> evolveButton;

  static void Messages(eng::MessageTable<EvolutionController>& t);

  // The evolved card as the screen previews it, not added to the bag: NextCard's template (the
  // card's own when the Card table has no row for it) at that template's LevelBase, with the
  // card's skill level and trainings.
  static std::shared_ptr<Card> PreviewOf(const Card& card);

  void Awake() override {}
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Calculate();
  void FreshUI();
  void OnSelectHero();
  void OnTargetCardIconBtn(eng::Ref<eng::GameObject> picture);
  void OnSelectMaterial(eng::Ref<eng::GameObject> icon);
  void OnShowTargetInfo(int64_t templateId);
  void OnCardEvolution();
  void OnEvolutionHeroRet(bool ok);
  void AfterEvolution();
  void OnTopLeftBtn();
  void RefreshTopBar();

  // State a test reads.
  const std::shared_ptr<Card>& card() const { return card_; }
  const std::shared_ptr<Card>& preview() const { return preview_; }
  const std::array<std::shared_ptr<Card>, 5>& materials() const { return materials_; }
  bool canEvolve() const { return canEvolve_; }
  bool animating() const { return animating_; }
  bool effectBusy() const { return effectBusy_; }

 private:
  void ResetEffect();
  void StartStageOne();
  eng::Ref<eng::GameObject> StageTwoGlow() const;
  void SetButton(bool enabled);

  eng::Ref<eng::GameObject> mainRoot_;
  std::shared_ptr<Card> card_;
  std::shared_ptr<Card> preview_;
  std::array<std::shared_ptr<Card>, 5> materials_;
  std::array<int32_t, 5> ids_{};
  bool canEvolve_ = false;
  bool allFound_ = false;
  bool animating_ = false;
  bool effectBusy_ = false;
  // The template of the card sent: the bag still holding the card with it means a refusal.
  int32_t sentTemplate_ = -1;
};
