#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "player/UserCardItem.h"

class CardIcon;
class CardLarge;
class TweenScale;
class UIImageButton;
class UILabel;
class UISlider;
class UISpriteAnimation;

// The level-up screen, window 29 of the main scene: a target card and up to six materials,
// both chosen in the card picker (window 32) and held in the player model, the preview of the
// feed (CardUpdatePreview), the money and maximum-level checks, one level-up request, and the
// result: the materials fly into the target, cost and experience count down in about 50
// frames and the bar runs one second per gained level. Leaving the screen ends the countdown
// and the bar run at their final figures.
// No card object is kept across replies: the target is found again by its id when the screen
// is shown and after the reply. A reply that leaves every material sent in the bag is a
// refusal: the selection stays and nothing plays. A refusal by error code shows its reason and
// the screen is shown again over the player's data fetched anew.
class CardUpdateController : public eng::Script<CardUpdateController> {
 public:
  using Card = Games::LogicObject::UserCardItem;

  static constexpr int32_t kSlots = 6;
  static constexpr int32_t kMoneyShortPopup = 8;
  static constexpr int32_t kLevelCannotRisePopup = 105;
  static constexpr int32_t kNothingCanRisePopup = 106;
  // "This card cannot be used here.": a target whose template has no Card row.
  static constexpr int32_t kCardNotUsablePopup = 7;
  static constexpr int32_t kBackUsage = 28;
  static constexpr int32_t kCountdownFrames = 50;
  static constexpr float kFlightDelay = 0.5f;
  static constexpr float kFlightTime = 1.0f;
  static constexpr float kMaterialsGoneAfter = 0.5f;
  static constexpr float kBlinkSeconds = 1.0f;
  static constexpr std::string_view kZeroText = "0";
  static constexpr char kSeparator = '/';
  static constexpr std::string_view kGainPrefix = "+";
  // Where a flying effect waits between flights.
  static constexpr float kEffectRestZ = -5.0f;

  // Children, by role.
  static constexpr std::string_view TargetSlotChild = "TargetSlot";
  static constexpr std::string_view CardLargeChild = "CardLarge";
  static constexpr std::string_view PlaceholderChild = "EmptyTarget";
  static constexpr std::string_view TargetShownChild = "TargetShown";
  static constexpr std::array<std::string_view, 4> DecorationChildren{"Deco0", "Deco1", "Deco2", "Deco3"};
  static constexpr std::string_view PulseChild = "Pulse";
  static constexpr std::string_view TargetEffectChild = "TargetEffect";
  static constexpr std::string_view CurLevelChild = "CurLevel";
  static constexpr std::string_view NewLevelChild = "NewLevel";
  static constexpr std::string_view HpChild = "Hp";
  static constexpr std::string_view AttackChild = "Attack";
  static constexpr std::string_view SkillNameChild = "SkillName";
  static constexpr std::string_view SkillLevelChild = "SkillLevel";
  static constexpr std::string_view HpGainChild = "HpGain";
  static constexpr std::string_view AttackGainChild = "AttackGain";
  static constexpr std::string_view ChanceChild = "Chance";
  static constexpr std::array<std::string_view, 2> ChanceCaptionChildren{"ChanceCaption", "ChanceCaption2"};
  static constexpr std::string_view CostChild = "Cost";
  static constexpr std::string_view ProvidedChild = "Provided";
  static constexpr std::string_view RatioChild = "ExpRatio";
  static constexpr std::string_view CurBarChild = "CurBar";
  static constexpr std::string_view PreviewBarChild = "PreviewBar";
  static constexpr std::string_view PreviewBarBlinkChild = "Blink";
  static constexpr std::string_view PreviewPanelChild = "PreviewPanel";
  static constexpr std::string_view MaterialAreaChild = "MaterialArea";
  static constexpr std::array<std::string_view, 6> SlotChildren{"Slot0", "Slot1", "Slot2", "Slot3", "Slot4", "Slot5"};
  static constexpr std::string_view SlotIconChild = "Icon";
  static constexpr std::string_view SlotEmptyChild = "Empty";
  static constexpr std::string_view SlotEmptyPulseChild = "Glow";
  static constexpr std::string_view SlotFlightChild = "Flight";
  static constexpr std::string_view ConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view BackButtonChild = "BackButton";

  // Messages the window's buttons, boxes, tweens and flights send.
  static constexpr std::string_view kOnSelectHero = "OnSelectHero";
  static constexpr std::string_view kOnSelectMaterial = "OnSelectMaterial";
  static constexpr std::string_view kOnUpdateHero = "OnUpdateHero";
  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";
  static constexpr std::string_view kAnimationComplete = "AnimationComplete";
  static constexpr std::string_view kCurLevelLabelTweenFinished = "CurLevelLabelTweenFinished";
  static constexpr std::string_view kUpdateLabelTweenFinished = "UpdateLabelTweenFinished";

  // Widgets (wired by the window prefab).
  eng::Ref<CardLarge> cardLarge;
  eng::Ref<eng::GameObject> placeholder;
  eng::Ref<eng::GameObject> targetShown;
  std::array<eng::Ref<eng::GameObject>, 4> decorations;
  eng::Ref<TweenScale> pulse;
  eng::Ref<eng::GameObject> targetEffect;
  eng::Ref<UILabel> curLevelLabel;
  eng::Ref<UILabel> newLevelLabel;
  eng::Ref<UILabel> hpLabel;
  eng::Ref<UILabel> attackLabel;
  eng::Ref<UILabel> skillNameLabel;
  eng::Ref<UILabel> skillLevelLabel;
  eng::Ref<UILabel> hpGainLabel;
  eng::Ref<UILabel> attackGainLabel;
  eng::Ref<UILabel> chanceLabel;
  eng::Ref<UILabel> costLabel;
  eng::Ref<UILabel> providedLabel;
  eng::Ref<UILabel> ratioLabel;
  std::array<eng::Ref<eng::GameObject>, 2> chanceCaptions;
  eng::Ref<UISlider> curBar;
  eng::Ref<UISlider> previewBar;
  eng::Ref<eng::GameObject> previewPanel;
  std::array<eng::Ref<CardIcon>, 6> slotIcons;
  std::array<eng::Ref<eng::GameObject>, 6> slotEmpty;
  std::array<eng::Ref<eng::GameObject>, 6> slotFlights;
  eng::Ref<UIImageButton> confirmButton;

  static void Messages(eng::MessageTable<CardUpdateController>& t);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnSelectHero();
  void OnSelectMaterial();
  void OnUpdateHero();
  void SendUpdateMessage(eng::Ref<eng::GameObject> clicked);
  void CancelUpdateCard(eng::Ref<eng::GameObject>) {}
  void sendFinishStep(bool ok);
  void recFinishStep(bool ok);
  void OnUpdateHeroRet(bool ok);
  void AnimationComplete(eng::Ref<eng::GameObject> effect);
  void CurLevelLabelTweenFinished();
  void UpdateLabelTweenFinished();
  void OnTopLeftBtn();
  void RefreshTopBar();

  void RefreshHero();
  void RefreshMaterials();
  void ClearMaterials();
  void ClearHero();
  bool IsChoosedMaterials() const;
  // The flag is not read; the screen always shows the target's own values.
  void CalculateHeroData(bool);
  void FreshSkill();
  void CalculateUpdateData();
  float CalculateSkillUpdateRate(const std::array<std::shared_ptr<Card>, 6>& materials) const;
  void AnimationFresh();
  void EffFresh();
  void FreshLabelTweenEffect();
  eng::Coroutine MaterialUseComplete();

  eng::Ref<eng::GameObject> getGuideCardItem() const;
  eng::Ref<eng::GameObject> getGuideMaterialItem() const;
  eng::Ref<eng::GameObject> getGuideConfirmButton() const;
  eng::Ref<eng::GameObject> getGuideReturnButton() const;

  // State a test reads.
  const std::shared_ptr<Card>& target() const { return target_; }
  bool effectBusy() const { return effectBusy_; }
  bool counting() const { return counting_; }
  bool barAnimating() const { return barAnimating_; }
  int32_t displayedLevel() const { return displayedLevel_; }

 private:
  std::array<std::shared_ptr<Card>, 6>& Materials() const;
  eng::Ref<eng::GameObject> Child(std::string_view name) const;
  void SetConfirm(bool enabled);
  // A material sent with the feed in flight is no longer in the bag.
  [[nodiscard]] bool FeedDone() const;
  void RunBar();
  void RunCountdown();
  void EndResult();

  eng::Ref<eng::GameObject> mainRoot_;
  std::shared_ptr<Card> target_;
  // The materials of the request in flight, by slot (-1 empty): what flies.
  std::array<int64_t, 6> sent_{-1, -1, -1, -1, -1, -1};
  // The bag's record of the target when the request went out. A done feed rebuilds the bag and
  // a refusal leaves it, so the same record after the reply means refused, whatever the reason.
  std::shared_ptr<Card> sentTargetRecord_;
  int32_t displayedLevel_ = 0;
  int32_t costValue_ = 0;
  int32_t costStep_ = 1;
  int32_t expValue_ = 0;
  int32_t expStep_ = 1;
  bool counting_ = false;
  bool barAnimating_ = false;
  bool heroEffectLit_ = true;
  bool levelRise_ = false;
  bool effectBusy_ = false;
};
