#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UIDraggablePanel.h"
#include "player/UserCardItem.h"

class UIImageButton;
class UILabel;
class UIScrollBar;
class UISprite;

// The card picker, window 32 of the main scene: the one chooser of the three growth screens.
// The mode the caller left in the player model (selectHeroMode, selectHeroFlag) picks one of
// four paged lists: level-up targets (0), level-up materials (1), evolution cards (2) and
// cards to train (3). A pick is written into the player model's selection and handed back by
// calling the caller's window opener on the main scene root by name. It sends no request.
// Every item is named with its card id in decimal; each handler finds its card again by that
// name, so nothing of a card is kept across a list rebuild but the copies taken at enable.
class SelectHeroController : public eng::Script<SelectHeroController> {
 public:
  using Card = Games::LogicObject::UserCardItem;
  using CardPtr = std::shared_ptr<Card>;

  static constexpr int32_t kUpdateKind = 0;
  static constexpr int32_t kMaterialKind = 1;
  static constexpr int32_t kEvolutionKind = 2;
  static constexpr int32_t kStrengthenKind = 3;
  static constexpr int32_t kMaterialLimit = 6;
  // Shown before star-6 materials are fed.
  static constexpr int32_t kRareMaterialPopup = 107;
  static constexpr int32_t kRareStar = 6;

  // Item prefabs by list kind (pooled by these names) and their children.
  static constexpr std::array<std::string_view, 4> ItemPrefabs{"UpdateCardItem", "MaterialCardItem",
                                                               "EvolutionCardItem", "StrengthenCardItem"};
  static constexpr std::string_view HeadChild = "Head";
  static constexpr std::string_view FrameChild = "Frame";
  static constexpr std::string_view Frame2Child = "Frame2";
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view HpChild = "Hp";
  static constexpr std::string_view AttackChild = "Attack";
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::array<std::string_view, 7> StarChildren{"Star1", "Star2", "Star3", "Star4",
                                                                "Star5", "Star6", "Star7"};
  static constexpr std::string_view ChosenChild = "Chosen";
  // The info button's holder; its item is the holder's parent.
  static constexpr std::string_view InfoChild = "Info";
  static constexpr std::string_view InfoButtonChild = "InfoButton";
  static constexpr std::string_view ExpChild = "Exp";
  static constexpr std::string_view SelectButtonChild = "SelectButton";
  static constexpr std::string_view StatusChild = "Status";
  static constexpr std::string_view AttackTrainChild = "AttackTrain";
  static constexpr std::string_view HpTrainChild = "HpTrain";
  static constexpr std::string_view HpBonusChild = "HpBonus";
  static constexpr std::string_view AttackBonusChild = "AttackBonus";

  // Window children.
  static constexpr std::array<std::string_view, 4> GridChildren{"UpdateGrid", "MaterialGrid", "EvolutionGrid",
                                                                "StrengthenGrid"};
  static constexpr std::string_view PanelChild = "Panel";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view TitleChild = "Title";
  static constexpr std::string_view AutoFillButtonChild = "AutoFillButton";
  static constexpr std::string_view BottomBarChild = "MaterialBar";
  static constexpr std::string_view CostLabelChild = "CostLabel";
  static constexpr std::string_view ExpLabelChild = "ExpLabel";
  static constexpr std::string_view ConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::array<std::string_view, 4> TitleSprites{"title_update", "title_material", "title_evolution",
                                                                "title_strengthen"};

  // Fixed texts.
  static constexpr char kLevelSeparator = '/';
  static constexpr std::string_view kTrainPrefix = "+";
  static constexpr std::string_view kTrainSuffix = " tr.";
  static constexpr std::string_view kBonusPrefix = "+";
  static constexpr std::string_view kReadyText = "Ready";
  static constexpr std::string_view kFinalText = "Final form";
  static constexpr std::string_view kLevelShortText = "Level short";
  static constexpr std::string_view kMaterialsShortText = "Materials short";

  // Messages the window's buttons send.
  static constexpr std::string_view kOnTopLeftBtn = "OnTopLeftBtn";
  static constexpr std::string_view kOnBottomComfirmBtn = "OnBottomComfirmBtn";
  static constexpr std::string_view kAutoFillBtnMessage = "AutoFillBtnMessage";

  // Widgets (wired by the window prefab).
  std::array<eng::Ref<eng::GameObject>, 4> grids;
  eng::Ref<eng::GameObject> autoFillButton;
  eng::Ref<UIScrollBar> scrollBar;
  eng::Ref<eng::GameObject> materialBottomBar;
  eng::Ref<UILabel> costLabel;
  eng::Ref<UILabel> expLabel;
  eng::Ref<eng::GameObject> title;
  eng::Ref<UIDraggablePanel> dragPanel;

  static void Messages(eng::MessageTable<SelectHeroController>& t);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Mode entry points and list switching.
  void OnBtnUpdate();
  void OnBtnMaterial();
  void OnBtnEvolution();
  void OnBtnStrengthen();
  void EnalbleGrid(int32_t kind);
  void UpdateList(int32_t kind);
  void ShowSelectWindowBottom(bool shown);

  // Pager delegates.
  std::vector<CardPtr> CalculateUpdateShowItems();
  std::vector<CardPtr> CalculateUpdateMaterialShowItems();
  std::vector<CardPtr> CalculateEvolutionCardShowItems();
  std::vector<CardPtr> CalculateStrengthCardShowItems();
  void ShowUpdateCardItem(CardPtr card);
  void ShowUpdateMaterialCardItem(CardPtr card);
  void ShowEvolutionCardItem(CardPtr card);
  void ShowStrengthCardItem(CardPtr card);
  void OnShowUpdateMaterialCardItemComplete();
  void OnShowEvolutionCardItemComplete();
  void OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode mode);
  void resetItems();
  // Chosen materials no longer owned dropped, the list drawn again from its first page
  // (MainUILogic::kRedrawCardList).
  void RedrawCardList();

  // Item handlers.
  void OnSelectUpdateItem(eng::Ref<eng::GameObject> item);
  void OnSelectMaterial(eng::Ref<eng::GameObject> item);
  void OnSelectEvolutionItem(eng::Ref<eng::GameObject> item);
  void OnSelectStrengthenItem(eng::Ref<eng::GameObject> item);
  void ShowCardInfo(eng::Ref<eng::GameObject> infoButton);

  // Buttons.
  void OnTopLeftBtn();
  void OnBottomComfirmBtn();
  void AutoFillBtnMessage();
  void SetUpdateMaterialAndReturnUpdateWindow(eng::Ref<eng::GameObject> clicked);
  void OkMaterial(eng::Ref<eng::GameObject> clicked);
  void CancelMaterial(eng::Ref<eng::GameObject>) {}

  // Material mode.
  bool CheckCardIfCanBeMaterial(const Card& card) const;
  bool CheckCardIfCanBeAutoFilled(const Card& card) const;
  void FreshMaterialItem(const CardPtr& card, const eng::Ref<eng::GameObject>& item);
  void FreshAllMaterialItemsState();
  void FreshAutoFillBtn();
  std::vector<CardPtr> GetAutoFilltheMaterial() const;
  void SetListItemEnableState(const eng::Ref<eng::GameObject>& item, bool enabled);
  bool CheckEvolutionMaterialEnough(const Card& card) const;

  // Orders (CardOrders): true when a sorts before b.
  static bool UpdateCompareTo(const Card& a, const Card& b);
  static bool StrengthCompareTo(const Card& a, const Card& b);
  static bool EvolutionCompareTo(const Card& a, const Card& b);
  static bool MaterialCompareTo(const Card& a, const Card& b);
  static bool MaterialExpCardCompareTo(const Card& a, const Card& b);

  void FreashScroll();
  void SetPanelListEnable(bool enabled);

  // Tutorial anchors.
  eng::Ref<eng::GameObject> getGuideCardItem() const { return guideCardItem_; }
  eng::Ref<eng::GameObject> getGuideMaterialItem() const { return guideMaterialItem_; }
  eng::Ref<eng::GameObject> getGuideStrengthenItem() const { return guideStrengthenItem_; }
  eng::Ref<eng::GameObject> getGuideConfirmButton() const;

  // The chosen materials (material mode), in choosing order.
  const std::vector<CardPtr>& chosenMaterials() const { return chosenMaterials_; }
  const std::vector<eng::Ref<eng::GameObject>>& shownItems() const { return shownItems_; }

 private:
  eng::Ref<eng::GameObject> FillCommon(const CardPtr& card, int32_t kind);
  void HandBack(std::string_view opener) const;
  void RefreshMaterialPreview();
  CardPtr CardOfItem(const eng::Ref<eng::GameObject>& item) const;
  void RecordGuideItem(const eng::Ref<eng::GameObject>& item, eng::Ref<eng::GameObject>& anchor);

  eng::Ref<eng::GameObject> mainRoot_;
  eng::Ref<eng::Transform> transform_;
  CardPtr pendingMaterial_;
  eng::Ref<eng::GameObject> pendingMaterialItem_;
  std::vector<eng::Ref<eng::GameObject>> shownItems_;
  std::string shownPrefab_;
  CardPtr updateCard_;
  std::vector<CardPtr> chosenMaterials_;
  CardPtr evolutionCard_;
  CardPtr strengthenCard_;
  eng::Ref<eng::GameObject> guideCardItem_;
  eng::Ref<eng::GameObject> guideMaterialItem_;
  eng::Ref<eng::GameObject> guideStrengthenItem_;
  int32_t firstItem_ = 0;
  bool evolutionCardShown_ = false;
};
