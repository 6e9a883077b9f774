/*
 * Runs the card picker by copying the current selection from the player model and installing one
 * list kind's callbacks in the pager. OnEnable chooses the kind, EnalbleGrid shows its grid, and
 * UpdateList binds the callbacks before it starts the pages. The pager then asks a Calculate
 * method for the ordered cards and calls a Show method for the rows, which FillCommon takes from a
 * shared pool and resetItems gives back. A tap on a target, evolution or training row stores the
 * card and leaves at once, while material taps only change chosenMaterials_ until confirm or
 * auto-fill copies it into the player model.
 */
#include "screens/cards/SelectHeroController.h"

#include <algorithm>
#include <string>

#include "core/ObjectNames.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/BoxCollider.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/Color.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/cards/CardOrders.h"
#include "screens/cards/CardRow.h"
#include "screens/cards/CardUpdatePreview.h"
#include "screens/cards/GrowthContext.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideUpdate.h"

namespace {

using UiEdits::ChildOf;

using UiEdits::SetShown;
using UiEdits::SetSprite;
using UiEdits::SetText;

using GrowthContext::AtUpdateStep;
using GrowthContext::Me;

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;
using Card = SelectHeroController::Card;
using CardPtr = SelectHeroController::CardPtr;

// Does nothing when the child or its label is missing, so a prefab without that label is
// tolerated.
void SetColor(const eng::Ref<eng::GameObject>& item, std::string_view child, Color color) {
  if (const auto go = ChildOf(item, child))
    if (auto label = go->GetComponent<UILabel>()) label->SetColor(color);
}

// Closes the gaps between slots while keeping their order: {A, null, B} becomes {A, B}. The code
// that walks chosenMaterials_ dereferences its entries without a test, so nulls have to be dropped
// here.
std::vector<CardPtr> NonNull(const std::array<CardPtr, Obj_MyselfPlayer::kUpdateMaterialSlots>& slots) {
  std::vector<CardPtr> out;
  for (const auto& m : slots)
    if (m) out.push_back(m);
  return out;
}

// Entries must not be null. An empty list gives 0, and cards worth 100 and 250 give 350.
int32_t ProvidedExp(const std::vector<CardPtr>& cards) {
  int32_t sum = 0;
  for (const auto& c : cards) sum += c->GetProvidedExp();
  return sum;
}

// A card at level 12 with a maximum of 40 reads "12/40". The maximum comes from CardUpdatePreview,
// not from a field of the card.
std::string LevelText(const Card& card) {
  return std::to_string(card.level) + SelectHeroController::kLevelSeparator +
         std::to_string(CardUpdatePreview::MaxLevelOf(card));
}

// Greys out or restores the button alone; the object stays active and visible. A missing object or
// button component is ignored.
void SetButtonEnabled(const eng::Ref<eng::GameObject>& go, bool enabled) {
  if (!go) return;
  if (auto button = go->GetComponent<UIImageButton>()) button->set_isEnabled(enabled);
}

}  // namespace

// Binds the methods that are reached by name through SendMessage: three for the window's buttons
// and one for the redraw request. Row taps are not listed here because the Show methods bind them
// to the row objects directly.
void SelectHeroController::Messages(eng::MessageTable<SelectHeroController>& t) {
  t.On(std::string(kOnTopLeftBtn), &SelectHeroController::OnTopLeftBtn);
  t.On(std::string(kOnBottomComfirmBtn), &SelectHeroController::OnBottomComfirmBtn);
  t.On(std::string(kAutoFillBtnMessage), &SelectHeroController::AutoFillBtnMessage);
  t.On(std::string(MainUILogic::kRedrawCardList), &SelectHeroController::RedrawCardList);
}

void SelectHeroController::Awake() { transform_ = transform(); }

// OnEnable returns at once while mainRoot_ is empty, so an enable that comes before Start does
// nothing. Start therefore finds the root first and then runs OnEnable itself for the first
// showing.
void SelectHeroController::Start() {
  if (const auto root = MainUILogic::FindRoot("SelectHeroController")) mainRoot_ = root;
  chosenMaterials_.clear();
  // This only forgets the rows; resetItems is what returns them to the pool.
  shownItems_.clear();
  OnEnable();
}

void SelectHeroController::OnEnable() {
  if (!mainRoot_) return;
  auto& me = Me();
  // These copies serve for marking rows and computing previews while the window is open. A later
  // change to the player model reaches them only at the next enable.
  updateCard_ = me.curUpdateCard;
  chosenMaterials_ = NonNull(me.updateMaterials);
  evolutionCard_ = me.curEvolutionCard;
  strengthenCard_ = me.curStrengthenCard;
  // Mode 1 covers two lists: the flag set means picking the card to level up, the flag clear means
  // picking its materials. An unknown mode leaves the lists as they were.
  switch (me.selectHeroMode) {
    case 1:
      if (me.selectHeroFlag)
        OnBtnUpdate();
      else
        OnBtnMaterial();
      break;
    case 2: OnBtnEvolution(); break;
    case 3: OnBtnStrengthen(); break;
    default: break;
  }
}

// Gives the rows back to the pool when the window closes, so they are free for the next list that
// asks for the same prefab.
void SelectHeroController::OnDisable() { resetItems(); }

void SelectHeroController::Update() { FreashScroll(); }

// Clears only the local material choice. The slots in the player model stay filled, and
// CalculateUpdateShowItems still passes them to the target ordering.
void SelectHeroController::OnBtnUpdate() {
  chosenMaterials_.clear();
  EnalbleGrid(kUpdateKind);
  if (autoFillButton) autoFillButton->SetActive(false);
  SetSprite(gameObject(), TitleChild, std::string(TitleSprites[kUpdateKind]));
  if (materialBottomBar) materialBottomBar->SetActive(false);
}

void SelectHeroController::OnBtnMaterial() {
  EnalbleGrid(kMaterialKind);
  if (autoFillButton) autoFillButton->SetActive(true);
  // The button state depends on updateCard_ and chosenMaterials_, which OnEnable has already
  // loaded by this point.
  FreshAutoFillBtn();
  SetSprite(gameObject(), TitleChild, std::string(TitleSprites[kMaterialKind]));
  if (materialBottomBar) materialBottomBar->SetActive(true);
}

void SelectHeroController::OnBtnEvolution() {
  EnalbleGrid(kEvolutionKind);
  if (autoFillButton) autoFillButton->SetActive(false);
  SetSprite(gameObject(), TitleChild, std::string(TitleSprites[kEvolutionKind]));
  if (materialBottomBar) materialBottomBar->SetActive(false);
}

void SelectHeroController::OnBtnStrengthen() {
  EnalbleGrid(kStrengthenKind);
  if (autoFillButton) autoFillButton->SetActive(false);
  SetSprite(gameObject(), TitleChild, std::string(TitleSprites[kStrengthenKind]));
  if (materialBottomBar) materialBottomBar->SetActive(false);
}

// Kinds outside 0 to 3 are refused because kind indexes grids here and in UpdateList. The scroll
// bar is rewound before that test, so even a refused kind moves it to the top.
void SelectHeroController::EnalbleGrid(int32_t kind) {
  if (scrollBar) scrollBar->SetValue(0.0f);
  if (kind < kUpdateKind || kind > kStrengthenKind) return;
  for (int32_t i = 0; i < static_cast<int32_t>(grids.size()); ++i)
    if (grids[i]) grids[i]->SetActive(i == kind);
  // The cost and experience labels belong to the material list alone. This has to precede
  // UpdateList, which starts the pages and so the callbacks that write those labels.
  ShowSelectWindowBottom(kind == kMaterialKind);
  UpdateList(kind);
}

void SelectHeroController::ShowSelectWindowBottom(bool shown) {
  if (costLabel) costLabel->gameObject()->SetActive(shown);
  if (expLabel) expLabel->gameObject()->SetActive(shown);
}

// The pager's handlers are delegates: each kind replaces the previous kind's, so a page never
// reaches the filler of a list shown earlier.
void SelectHeroController::UpdateList(int32_t kind) {
  auto page = transform_ ? transform_->GetComponent<BagItemsPage>() : eng::Ref<BagItemsPage>();
  // Without a pager the method stops before resetItems, so rows already shown stay where they are.
  if (!page) return;
  // kind is used as an index without a check here. EnalbleGrid has checked it; a direct caller
  // must pass 0 to 3.
  page->itemsRoot = grids[kind];
  // Rows leave for the pool on a page change, before the next page is filled. A row left in
  // shownItems_ would otherwise stay beside the new ones.
  page->pageChanging.Set(eng::Bind(this, &SelectHeroController::OnDragonFinishedClearItemsFun));
  // Only the material and evolution lists set a completion callback. Without this clear, the
  // target and training lists would keep running the one from the list shown before.
  page->showCardItemComplete.Clear();
  switch (kind) {
    case kUpdateKind:
      page->calculateShowItemsFunction = [this] { return CalculateUpdateShowItems(); };
      page->showCardItem.Set(eng::Bind(this, &SelectHeroController::ShowUpdateCardItem));
      break;
    case kMaterialKind:
      page->calculateShowItemsFunction = [this] { return CalculateUpdateMaterialShowItems(); };
      page->showCardItem.Set(eng::Bind(this, &SelectHeroController::ShowUpdateMaterialCardItem));
      page->showCardItemComplete.Set(eng::Bind(this, &SelectHeroController::OnShowUpdateMaterialCardItemComplete));
      break;
    case kEvolutionKind:
      page->calculateShowItemsFunction = [this] { return CalculateEvolutionCardShowItems(); };
      page->showCardItem.Set(eng::Bind(this, &SelectHeroController::ShowEvolutionCardItem));
      page->showCardItemComplete.Set(eng::Bind(this, &SelectHeroController::OnShowEvolutionCardItemComplete));
      break;
    // The training list, and the fallback for any other kind.
    default:
      page->calculateShowItemsFunction = [this] { return CalculateStrengthCardShowItems(); };
      page->showCardItem.Set(eng::Bind(this, &SelectHeroController::ShowStrengthCardItem));
      break;
  }
  // The previous showing's rows go back to the pool before the first page of this one.
  resetItems();
  page->StartBagItemPages();
}

// Resetting firstItem_ to 0 lets the first row filled afterwards become the tutorial anchor. The
// other Calculate methods reset it for the same reason.
std::vector<CardPtr> SelectHeroController::CalculateUpdateShowItems() {
  firstItem_ = 0;
  auto& me = Me();
  return CardOrders::UpdateTargets(me.cardBagList, me.teamCards, NonNull(me.updateMaterials));
}

std::vector<CardPtr> SelectHeroController::CalculateUpdateMaterialShowItems() {
  // The zeros are placeholders until OnShowUpdateMaterialCardItemComplete writes the totals for
  // materials that are already chosen.
  if (costLabel) costLabel->SetText("0");
  if (expLabel) expLabel->SetText("0");
  firstItem_ = 0;
  auto& me = Me();
  return CardOrders::MaterialList(me.cardBagList, updateCard_.get(), me.teamCards);
}

std::vector<CardPtr> SelectHeroController::CalculateEvolutionCardShowItems() {
  firstItem_ = 0;
  // Starts the search for the chosen card afresh. ShowEvolutionCardItem sets the flag when it
  // meets that card, and the completion callback reads it.
  evolutionCardShown_ = false;
  auto& me = Me();
  return CardOrders::EvolutionList(me.cardBagList, me.teamCards);
}

std::vector<CardPtr> SelectHeroController::CalculateStrengthCardShowItems() {
  firstItem_ = 0;
  auto& me = Me();
  return CardOrders::StrengthenList(me.cardBagList, me.teamCards);
}

// Takes a pooled row and fills the parts common to the four kinds; the Show methods then add to or
// overwrite them. An empty result means there was no card, no grid or no pooled object, and
// callers must stop on it. Since a row may still carry another card's contents, missing table data
// is written as empty text or an empty sprite name instead of being skipped.
eng::Ref<eng::GameObject> SelectHeroController::FillCommon(const CardPtr& card, int32_t kind) {
  if (!card || !grids[kind]) return {};
  const std::string prefab(ItemPrefabs[kind]);
  auto item = CardListItemPool::get_Instance()->GetListItem(prefab);
  if (!item) return {};
  item->transform()->SetParent(grids[kind]->transform(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, -1.0f});
  item->transform()->SetLocalScale(eng::Vector3::one());
  // CardOfItem and AutoFillBtnMessage find the card or row again through this name, so it must
  // stay the plain decimal id.
  item->SetName(std::to_string(card->cardGuid));
  // One prefab name stands for all shown rows, so rows of one kind must be returned before a row
  // of another kind is filled. UpdateList keeps that order.
  shownPrefab_ = prefab;
  shownItems_.push_back(item);

  const auto* row = TableManager::GetCardByID(card->templateID);
  const auto* look = row ? TableManager::GetAppearanceByID(row->get_Appearance()) : nullptr;
  SetSprite(item, HeadChild, look ? look->get_HeadIcon() : std::string());
  // A missing table row gives -1, which fails the range test below and leaves both frames empty
  // instead of reading outside the name arrays.
  const int32_t star = row ? row->get_Star() : -1;
  const bool framed = star >= 0 && star < static_cast<int32_t>(Card::iconFrameNames.size());
  SetSprite(item, FrameChild, framed ? Card::iconFrameNames[static_cast<size_t>(star)] : std::string());
  SetSprite(item, Frame2Child, framed ? Card::iconFrameNames2[static_cast<size_t>(star)] : std::string());
  SetText(item, NameChild, look ? LanguageManger::GetMe().GetWords(look->get_Name()) : std::string());
  SetText(item, HpChild, std::to_string(card->GetHp()));
  SetText(item, AttackChild, std::to_string(card->GetAttack()));
  SetText(item, LevelChild, std::to_string(card->level));
  SetSprite(item, ElementChild, card->GetAttributeIconName());
  // Children count from 1 while the index counts from 0: with card->star at 3, Star1 to Star3 are
  // shown and Star4 to Star7 hidden. The frame above uses the table's star, but these use the
  // card's own.
  for (size_t i = 0; i < StarChildren.size(); ++i)
    SetShown(item, StarChildren[i], static_cast<int32_t>(i + 1) <= card->star);
  // A reused row may still show its old mark; the Show methods turn it on again where the card is
  // chosen.
  SetShown(item, ChosenChild, false);
  if (const auto info = ChildOf(ChildOf(item, InfoChild), InfoButtonChild))
    UIEventListener::Get(info)->onClick.Set(eng::Bind(this, &SelectHeroController::ShowCardInfo));
  return item;
}

// Keeps the first row filled after a list is calculated. firstItem_ goes from 0 to -1 on that row,
// so later rows and later pages leave the anchor alone.
void SelectHeroController::RecordGuideItem(const eng::Ref<eng::GameObject>& item, eng::Ref<eng::GameObject>& anchor) {
  if (firstItem_ != 0) return;
  firstItem_ = -1;
  anchor = item;
}

void SelectHeroController::ShowUpdateCardItem(CardPtr card) {
  const auto item = FillCommon(card, kUpdateKind);
  if (!item) return;
  // Replaces the bare level from FillCommon with the level and maximum form.
  SetText(item, LevelChild, LevelText(*card));
  // Compares ids, not pointers, so the mark holds even if the bag has a different object for the
  // same card.
  SetShown(item, ChosenChild, updateCard_ && updateCard_->cardGuid == card->cardGuid);
  UIEventListener::Get(item)->onClick.Set(eng::Bind(this, &SelectHeroController::OnSelectUpdateItem));
  RecordGuideItem(item, guideCardItem_);
}

void SelectHeroController::ShowUpdateMaterialCardItem(CardPtr card) {
  const auto item = FillCommon(card, kMaterialKind);
  if (!item) return;
  SetListItemEnableState(item, true);
  SetText(item, ExpChild, std::to_string(card->GetProvidedExp()));
  // Choices survive a page change because they are kept by card in chosenMaterials_; the mark is
  // worked out again whenever the row is refilled.
  SetShown(item, ChosenChild, CardOrders::Contains(chosenMaterials_, card->cardGuid));
  RecordGuideItem(item, guideMaterialItem_);
  UIEventListener::Get(item)->onClick.Set(eng::Bind(this, &SelectHeroController::OnSelectMaterial));
}

// The status is decided in the order final form, level short, materials short, and only a card
// that passes all three is ready. A missing table row counts as having no next form.
void SelectHeroController::ShowEvolutionCardItem(CardPtr card) {
  const auto item = FillCommon(card, kEvolutionKind);
  if (!item) return;
  SetText(item, LevelChild, LevelText(*card));
  const auto* row = TableManager::GetCardByID(card->templateID);
  const bool evolvable = row && row->get_NextCard() != CardOrders::kNoNextCard;
  std::string_view status;
  Color statusColor = Color::red();
  Color levelColor = Color::red();
  // The material check gets the whole bag and the teams, so it stands last and runs only for an
  // evolvable card at full level.
  if (evolvable && card->IsFullLevel() && CheckEvolutionMaterialEnough(*card)) {
    status = kReadyText;
    statusColor = levelColor = Color::green();
  } else if (!evolvable) {
    status = kFinalText;
    // A final form has no level to reach, so its level is white; the other unready cases leave it
    // red.
    levelColor = Color::white();
  } else if (!card->IsFullLevel()) {
    status = kLevelShortText;
  } else {
    status = kMaterialsShortText;
  }
  SetText(item, StatusChild, std::string(status));
  SetColor(item, StatusChild, statusColor);
  SetColor(item, LevelChild, levelColor);
  const bool chosen = evolutionCard_ && evolutionCard_->cardGuid == card->cardGuid;
  SetShown(item, ChosenChild, chosen);
  if (chosen) evolutionCardShown_ = true;
  if (evolvable) UIEventListener::Get(item)->onClick.Set(eng::Bind(this, &SelectHeroController::OnSelectEvolutionItem));
}

void SelectHeroController::ShowStrengthCardItem(CardPtr card) {
  const auto item = FillCommon(card, kStrengthenKind);
  if (!item) return;
  // FillCommon wrote the total values. Here the base and the trained part are shown apart, so a
  // base of 500 with 30 added reads "500" and "+30".
  SetText(item, HpChild, std::to_string(card->GetHpBase()));
  SetText(item, AttackChild, std::to_string(card->GetAttackBase()));
  SetText(item, AttackTrainChild,
          std::string(kTrainPrefix) + std::to_string(card->strengthenAttackTimes) + std::string(kTrainSuffix));
  SetText(item, HpTrainChild,
          std::string(kTrainPrefix) + std::to_string(card->strengthenHpTimes) + std::string(kTrainSuffix));
  SetText(item, HpBonusChild, std::string(kBonusPrefix) + std::to_string(card->GetHpAdd()));
  // A bonus of zero is hidden, so "+0" is not seen.
  SetShown(item, HpBonusChild, card->GetHpAdd() > 0);
  SetText(item, AttackBonusChild, std::string(kBonusPrefix) + std::to_string(card->GetAttackAdd()));
  SetShown(item, AttackBonusChild, card->GetAttackAdd() > 0);
  SetShown(item, ChosenChild, strengthenCard_ && strengthenCard_->cardGuid == card->cardGuid);
  UIEventListener::Get(item)->onClick.Set(eng::Bind(this, &SelectHeroController::OnSelectStrengthenItem));
  RecordGuideItem(item, guideStrengthenItem_);
}

// Runs once rows exist, as the button states are read from the grid's children.
void SelectHeroController::OnShowUpdateMaterialCardItemComplete() {
  RefreshMaterialPreview();
  FreshAllMaterialItemsState();
}

void SelectHeroController::OnShowEvolutionCardItemComplete() {
  // Drops the player model's evolution choice when no row filled since the list was calculated
  // belonged to it.
  if (!evolutionCardShown_) Me().curEvolutionCard = nullptr;
}

void SelectHeroController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

// Empties shownItems_ after handing the rows back, so calling it twice in a row returns nothing
// twice. It relies on shownPrefab_ still naming the prefab of these rows.
void SelectHeroController::resetItems() {
  for (const auto& item : shownItems_)
    if (item) CardListItemPool::get_Instance()->DestroyItemAndPushToPool(item, shownPrefab_);
  shownItems_.clear();
}

void SelectHeroController::RedrawCardList() {
  auto& me = Me();
  // Removes cards the player no longer owns before the pager resets, because the rows drawn next
  // take their marks and totals from this list.
  chosenMaterials_.erase(std::remove_if(chosenMaterials_.begin(), chosenMaterials_.end(),
                                        [&](const CardPtr& c) { return !me.GetUserCardByGUID(c->cardGuid); }),
                         chosenMaterials_.end());
  if (auto page = transform_ ? transform_->GetComponent<BagItemsPage>() : eng::Ref<BagItemsPage>()) page->Reset();
}

// Looks the card up among the owned cards at the time of the tap. The result is null when the name
// holds no id or the card has since left the bag, so callers must test it.
CardPtr SelectHeroController::CardOfItem(const eng::Ref<eng::GameObject>& item) const {
  const auto guid = ObjectNames::IdOf(item);
  return guid ? Me().GetUserCardByGUID(*guid) : nullptr;
}

// Callers write their pick into the player model first, so that whatever the message runs can
// already find it there. Without a main root the call does nothing.
void SelectHeroController::HandBack(std::string_view opener) const {
  if (mainRoot_) mainRoot_->SendMessage(opener);
}

void SelectHeroController::OnSelectUpdateItem(eng::Ref<eng::GameObject> item) {
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
  const auto card = CardOfItem(item);
  if (card && AtUpdateStep()) GuideManager::get_Instance()->SetTempletID(card->templateID);
  // If the card is not found, the earlier choice stays and the window is still handed back.
  if (card) Me().curUpdateCard = card;
  HandBack(MainUILogic::konUpdateWindow);
}

void SelectHeroController::OnSelectMaterial(eng::Ref<eng::GameObject> item) {
  if (AtUpdateStep()) GuideUpdate::get_Instance()->NextStep();
  const auto card = CardOfItem(item);
  if (!card) {
    eng::Debug::LogError("SelectHeroController: the material item '" + (item ? item->name() : std::string()) +
                         "' names no owned card; the list is rebuilt on the next page shown");
    // Unlike the other select handlers, this one stays in the window, since several materials can
    // be picked.
    return;
  }
  FreshMaterialItem(card, item);
}

// Toggles one material. The limit applies only to adding: with 6 chosen, a tap on a seventh card
// is ignored, while a tap on a chosen one removes it and leaves 5.
void SelectHeroController::FreshMaterialItem(const CardPtr& card, const eng::Ref<eng::GameObject>& item) {
  const auto chosen = std::find_if(chosenMaterials_.begin(), chosenMaterials_.end(),
                                   [&](const CardPtr& c) { return c->cardGuid == card->cardGuid; });
  if (chosen == chosenMaterials_.end() && static_cast<int32_t>(chosenMaterials_.size()) >= kMaterialLimit) return;
  if (chosen != chosenMaterials_.end()) {
    chosenMaterials_.erase(chosen);
    SetShown(item, ChosenChild, false);
  } else {
    chosenMaterials_.push_back(card);
    SetShown(item, ChosenChild, true);
  }
  // The three refreshes read chosenMaterials_, so they must follow the change. Reaching or leaving
  // the limit alters the buttons of other rows too, not just the tapped one.
  FreshAllMaterialItemsState();
  FreshAutoFillBtn();
  RefreshMaterialPreview();
}

// Both totals are recomputed from the full choice, so adding and removing cannot drift apart.
// Without a card to level up the cost is 0.
void SelectHeroController::RefreshMaterialPreview() {
  if (expLabel) expLabel->SetText(std::to_string(ProvidedExp(chosenMaterials_)));
  if (costLabel)
    costLabel->SetText(std::to_string(updateCard_ ? updateCard_->GetUpDateCostMoney(chosenMaterials_) : 0));
}

void SelectHeroController::FreshAllMaterialItemsState() {
  const auto& grid = grids[kMaterialKind];
  if (!grid) return;
  // At the limit only the chosen rows keep their button, so a material can still be taken out;
  // below it all listed cards have theirs enabled.
  const bool full = static_cast<int32_t>(chosenMaterials_.size()) >= kMaterialLimit;
  for (int32_t i = 0; i < grid->transform()->childCount(); ++i) {
    const auto item = grid->transform()->GetChild(i)->gameObject();
    const auto card = CardOfItem(item);
    if (!card) {
      eng::Debug::LogError("SelectHeroController: the material item '" + item->name() +
                           "' names no owned card; skipped");
      // A child whose card is gone keeps its current button state, and the rest of the grid is
      // still handled.
      continue;
    }
    SetButtonEnabled(ChildOf(item, SelectButtonChild), !full || CardOrders::Contains(chosenMaterials_, card->cardGuid));
  }
}

std::vector<CardPtr> SelectHeroController::GetAutoFilltheMaterial() const {
  auto& me = Me();
  return CardOrders::AutoFillCandidates(me.cardBagList, updateCard_.get(), me.teamCards, chosenMaterials_);
}

// Needs both room for another material and at least one candidate. The size test comes first, so a
// full choice skips the search through the bag.
void SelectHeroController::FreshAutoFillBtn() {
  SetButtonEnabled(autoFillButton,
                   static_cast<int32_t>(chosenMaterials_.size()) < kMaterialLimit && !GetAutoFilltheMaterial().empty());
}

// Adds candidates in their given order up to the free room, then stores the choice and leaves
// without waiting for the confirm button.
void SelectHeroController::AutoFillBtnMessage() {
  const auto candidates = GetAutoFilltheMaterial();
  const size_t room =
      static_cast<size_t>(std::max<int32_t>(kMaterialLimit - static_cast<int32_t>(chosenMaterials_.size()), 0));
  const size_t n = std::min(room, candidates.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string name = std::to_string(candidates[i]->cardGuid);
    // Only cards with a row on the current page can be added. If one of two candidates is
    // elsewhere, just one is added.
    const auto item = std::find_if(shownItems_.begin(), shownItems_.end(),
                                   [&](const eng::Ref<eng::GameObject>& go) { return go && go->name() == name; });
    // A candidate on another page is skipped, not replaced by a later one.
    if (item == shownItems_.end()) continue;
    chosenMaterials_.push_back(candidates[i]);
    SetShown(*item, ChosenChild, true);
  }
  FreshAllMaterialItemsState();
  FreshAutoFillBtn();
  SetUpdateMaterialAndReturnUpdateWindow({});
}

// Acts only in mode 1. A choice with every star below 6 is stored at once; a single card of 6 or
// more brings up the question first, and nothing is stored until yes is pressed.
void SelectHeroController::OnBottomComfirmBtn() {
  if (Me().selectHeroMode != 1) return;
  const bool rare = std::any_of(chosenMaterials_.begin(), chosenMaterials_.end(),
                                [](const CardPtr& c) { return c->star >= kRareStar; });
  if (!rare) {
    SetUpdateMaterialAndReturnUpdateWindow({});
    return;
  }
  BoxManager::showMessageByID(kRareMaterialPopup);
  if (const auto yes = BoxManager::getYesButton()) {
    // Adding with += keeps the handlers the box's button already has. The window is tested inside
    // the handler because the answer comes after this method has returned.
    UIEventListener::Get(yes)->onClick += [self = eng::Ref<SelectHeroController>(this)](eng::Ref<eng::GameObject> go) {
      if (self) self->SetUpdateMaterialAndReturnUpdateWindow(go);
    };
  }
}

void SelectHeroController::SetUpdateMaterialAndReturnUpdateWindow(eng::Ref<eng::GameObject>) {
  auto& slots = Me().updateMaterials;
  // Writes all slots, not just the used ones: 2 chosen cards fill slots 0 and 1 and the rest
  // become null, so materials from an earlier visit do not linger.
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = i < chosenMaterials_.size() ? chosenMaterials_[i] : nullptr;
  HandBack(MainUILogic::konUpdateWindow);
}

void SelectHeroController::OkMaterial(eng::Ref<eng::GameObject>) {
  if (pendingMaterial_ && pendingMaterialItem_) FreshMaterialItem(pendingMaterial_, pendingMaterialItem_);
}

// Switches the collider that receives taps on the row, whereas SetButtonEnabled changes a button
// component.
void SelectHeroController::SetListItemEnableState(const eng::Ref<eng::GameObject>& item, bool enabled) {
  if (!item) return;
  if (auto collider = item->GetComponent<eng::BoxCollider>()) collider->SetEnabled(enabled);
}

void SelectHeroController::OnSelectEvolutionItem(eng::Ref<eng::GameObject> item) {
  if (const auto card = CardOfItem(item)) Me().curEvolutionCard = card;
  HandBack(MainUILogic::konEvolutionWindow);
}

void SelectHeroController::OnSelectStrengthenItem(eng::Ref<eng::GameObject> item) {
  if (const auto card = CardOfItem(item)) Me().curStrengthenCard = card;
  HandBack(MainUILogic::kOnCardStrengthenWindow);
}

// The button sits in the Info holder inside the row, so the row is two parents up. FillCommon
// finds the button by the same nesting, and the two must change together.
void SelectHeroController::ShowCardInfo(eng::Ref<eng::GameObject> infoButton) {
  const auto parent = infoButton ? infoButton->transform()->parent() : eng::Ref<eng::Transform>();
  const auto item = parent ? parent->parent() : eng::Ref<eng::Transform>();
  if (!item) return;
  // The card record, not its id: the id form of the box cuts ids to 32 bits.
  if (const auto card = CardOfItem(item->gameObject())) BoxManager::showCardInfoMessage(card);
}

// Goes back to the screen that matches the mode without storing anything, so material taps that
// were not confirmed do not reach the player model.
void SelectHeroController::OnTopLeftBtn() {
  const auto root = MainUILogic::FindRoot("SelectHeroController");
  if (!root) return;
  switch (Me().selectHeroMode) {
    case 1: root->SendMessage(MainUILogic::konUpdateWindow); break;
    case 2: root->SendMessage(MainUILogic::konEvolutionWindow); break;
    case 3: root->SendMessage(MainUILogic::kOnCardStrengthenWindow); break;
    default: break;
  }
}

// Judges against updateCard_, the copy from the last enable, but against the teams as they are
// now.
bool SelectHeroController::CheckCardIfCanBeMaterial(const Card& card) const {
  return CardOrders::CanBeMaterial(card, updateCard_.get(), Me().teamCards);
}

bool SelectHeroController::CheckCardIfCanBeAutoFilled(const Card& card) const {
  return CardOrders::CanBeAutoFilled(card, updateCard_.get(), Me().teamCards);
}

bool SelectHeroController::CheckEvolutionMaterialEnough(const Card& card) const {
  auto& me = Me();
  return CardOrders::EvolutionMaterialsEnough(card, me.cardBagList, me.teamCards);
}

// Target, training and evolution lists share one growth order; materials and experience cards have
// their own.
bool SelectHeroController::UpdateCompareTo(const Card& a, const Card& b) { return CardOrders::GrowthBefore(a, b); }
bool SelectHeroController::StrengthCompareTo(const Card& a, const Card& b) { return CardOrders::GrowthBefore(a, b); }
bool SelectHeroController::EvolutionCompareTo(const Card& a, const Card& b) { return CardOrders::GrowthBefore(a, b); }
bool SelectHeroController::MaterialCompareTo(const Card& a, const Card& b) { return CardOrders::MaterialBefore(a, b); }
bool SelectHeroController::MaterialExpCardCompareTo(const Card& a, const Card& b) {
  return CardOrders::ExpCardBefore(a, b);
}

// Called from Update, so it runs once per frame while the window is active.
void SelectHeroController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

void SelectHeroController::SetPanelListEnable(bool enabled) {
  if (dragPanel) dragPanel->SetEnabled(enabled);
}

// Looked up by name at the time of the call, so unlike the recorded row anchors it does not depend
// on a list having been filled.
eng::Ref<eng::GameObject> SelectHeroController::getGuideConfirmButton() const {
  return ChildOf(gameObject(), ConfirmButtonChild);
}
