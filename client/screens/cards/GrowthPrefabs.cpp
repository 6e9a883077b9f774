/*
 * Builds the object trees of the growth windows and of the picker's list rows in code, and
 * registers a builder for each under its prefab path. A window builder makes the root, adds the
 * controller, then creates the children and stores them in the controller's fields. Buttons and
 * finished fades report to the root by message name, so those names have to match what the
 * controller listens for. Child names come mostly from the controllers' own constants. The small
 * helpers at the top make the parts that several windows share, with every effect drawing on one
 * atlas.
 */
#include "screens/cards/GrowthPrefabs.h"

#include <array>
#include <memory>
#include <string>

#include "core/PrefabParts.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/CardIcon.h"
#include "core/roots/CardLarge.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenScale.h"
#include "ngui/UIAtlas.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "ngui/UISpriteAnimation.h"
#include "ngui/UITexture.h"
#include "screens/cards/CardListPanel.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/EvolutionController.h"
#include "screens/cards/SelectHeroController.h"

namespace {

using GO = eng::Ref<eng::GameObject>;

// The atlas is built on the first call and kept in a static, so all effects share the same one.
std::shared_ptr<UIAtlas> EffectAtlas() {
  static const auto atlas = [] {
    auto a = std::make_shared<UIAtlas>(std::string(GrowthPrefabs::kEffectAtlasName));
    // Frames below 10 get a leading zero, giving 00, 01 up to 09 and then 10, so that sorting the
    // names as text keeps the frame order. Without it 10 would sort before 2.
    for (int i = 0; i < GrowthPrefabs::kEffectFrames; ++i)
      a->AddSprite({std::string(GrowthPrefabs::kEffectFramePrefix) + (i < 10 ? "0" : "") + std::to_string(i), 64, 64});
    return a;
  }();
  return atlas;
}

// Growth buttons grey out while refused.
GO Button(const PrefabParts& b, const GO& parent, std::string_view name, const GO& target, std::string_view message) {
  auto button = b.Button(parent, name, target, message);
  // This component is what a controller switches with set_isEnabled. Buttons made directly through
  // PrefabParts do not get it here.
  button->AddComponent<UIImageButton>();
  return button;
}

// A one-shot sprite animation on the level-up frames, idle until a flight or the target starts it.
GO Effect(const PrefabParts& b, const GO& parent, std::string_view name) {
  auto go = b.Child(parent, name);
  auto sprite = go->AddComponent<UISprite>();
  sprite->SetAtlas(EffectAtlas());
  auto animation = go->AddComponent<UISpriteAnimation>();
  animation->SetNamePrefix(std::string(GrowthPrefabs::kEffectFramePrefix));
  animation->SetFramesPerSecond(GrowthPrefabs::kEffectFps);
  // The animation has to come to an end: the evolution screen waits for that before it starts its
  // next stage.
  animation->SetLoop(false);
  // The animation is disabled and the object inactive, so whoever starts the effect has to turn on
  // both.
  animation->SetEnabled(false);
  go->SetActive(false);
  return go;
}

// The large card: body picture, star frame, element.
eng::Ref<CardLarge> Large(const PrefabParts& b, const GO& go) {
  // The card component goes on the object passed in, not on a new child. The evolution window
  // relies on this for the evolved card, where that object is also the button whose name is read
  // on a tap.
  auto large = go->AddComponent<CardLarge>();
  large->bodyTexture = b.Child(go, "Body")->AddComponent<UITexture>();
  large->frameSprite = b.Child(go, "Frame")->AddComponent<UISprite>();
  large->elementSprite = b.Child(go, "Element")->AddComponent<UISprite>();
  return large;
}

// The small card: head and the two star decorations.
eng::Ref<CardIcon> Icon(const PrefabParts& b, const GO& go) {
  // As with the large card, the component sits on the given object, so an evolution slot's icon
  // and its button are one object.
  auto icon = go->AddComponent<CardIcon>();
  icon->headSprite = b.Child(go, "Head")->AddComponent<UISprite>();
  icon->starSpriteA = b.Child(go, "StarA")->AddComponent<UISprite>();
  icon->starSpriteB = b.Child(go, "StarB")->AddComponent<UISprite>();
  return icon;
}

// A label that fades in once and then tells the window.
eng::Ref<UILabel> FadingLabel(const PrefabParts& b, const GO& parent, std::string_view name, const GO& receiver,
                              std::string_view finished, float seconds) {
  auto label = b.Label(parent, name);
  // The tween is set up here but left disabled, so nothing fades and no message is sent until it
  // is enabled. It then runs from transparent to opaque over the given seconds.
  auto tween = label->gameObject()->AddComponent<TweenAlpha>();
  tween->duration = seconds;
  tween->from = 0.0f;
  tween->to = 1.0f;
  tween->eventReceiver = receiver;
  tween->callWhenFinished = std::string(finished);
  tween->SetEnabled(false);
  return label;
}

// The target card, the level and cost labels, the two bars, the preview panel and the material
// slots all hang under one root, which also receives every message.
void BuildUpdateWindow(const PrefabParts& b) {
  using C = CardUpdateController;
  const auto root = b.Root(std::string(GrowthPrefabs::UpdateWindowName));
  auto c = root->AddComponent<CardUpdateController>();
  // The whole target area is one button, so a tap opens the choice whether the card or the
  // placeholder is showing.
  const auto target = Button(b, root, C::TargetSlotChild, root, C::kOnSelectHero);
  c->cardLarge = Large(b, b.Child(target, C::CardLargeChild));
  c->placeholder = b.Child(target, C::PlaceholderChild);
  c->targetShown = b.Child(target, C::TargetShownChild);
  // The index pairs each field with its child name, so both arrays have to keep the same order and
  // length.
  for (size_t i = 0; i < c->decorations.size(); ++i) c->decorations[i] = b.Child(target, C::DecorationChildren[i]);
  auto pulse = b.Child(target, C::PulseChild);
  c->pulse = pulse->AddComponent<TweenScale>();
  c->pulse->from = eng::Vector3::one();
  // The card area swells by a tenth in width and height and back, half a second each way. Depth
  // stays at 1.
  c->pulse->to = {1.1f, 1.1f, 1.0f};
  c->pulse->duration = 0.5f;
  c->pulse->style = UITweener::Style::PingPong;
  c->pulse->SetEnabled(false);
  c->targetEffect = Effect(b, target, C::TargetEffectChild);

  // The two level labels report their end under different messages, so the controller can tell
  // which fade has finished.
  c->curLevelLabel = FadingLabel(b, root, C::CurLevelChild, root, C::kCurLevelLabelTweenFinished, C::kBlinkSeconds);
  c->newLevelLabel = FadingLabel(b, root, C::NewLevelChild, root, C::kUpdateLabelTweenFinished, C::kBlinkSeconds);
  c->hpLabel = b.Label(root, C::HpChild);
  c->attackLabel = b.Label(root, C::AttackChild);
  c->skillNameLabel = b.Label(root, C::SkillNameChild);
  c->skillLevelLabel = b.Label(root, C::SkillLevelChild);
  c->costLabel = b.Label(root, C::CostChild);
  c->providedLabel = b.Label(root, C::ProvidedChild);
  c->ratioLabel = b.Label(root, C::RatioChild);
  c->curBar = b.Slider(root, C::CurBarChild);
  c->previewBar = b.Slider(root, C::PreviewBarChild);
  // The blink is a child of the preview bar, so it moves and hides with it. Its tween starts
  // disabled.
  auto blink = b.Child(c->previewBar->gameObject(), C::PreviewBarBlinkChild);
  blink->AddComponent<UISprite>();
  blink->AddComponent<TweenAlpha>()->SetEnabled(false);
  // The gains and the chance share this parent, so showing or hiding it takes them all together.
  c->previewPanel = b.Child(root, C::PreviewPanelChild);
  c->hpGainLabel = b.Label(c->previewPanel, C::HpGainChild);
  c->attackGainLabel = b.Label(c->previewPanel, C::AttackGainChild);
  c->chanceLabel = b.Label(c->previewPanel, C::ChanceChild);
  for (size_t i = 0; i < c->chanceCaptions.size(); ++i) {
    c->chanceCaptions[i] = b.Child(c->previewPanel, C::ChanceCaptionChildren[i]);
    c->chanceCaptions[i]->AddComponent<UILabel>();
  }

  // One button covers the whole row of slots; the slots themselves send nothing.
  const auto area = Button(b, root, C::MaterialAreaChild, root, C::kOnSelectMaterial);
  for (size_t i = 0; i < C::SlotChildren.size(); ++i) {
    auto slot = b.Child(area, C::SlotChildren[i]);
    // Icon, empty mark and flight effect are siblings under the slot, so each can be shown or
    // hidden without the others.
    c->slotIcons[i] = Icon(b, b.Child(slot, C::SlotIconChild));
    c->slotEmpty[i] = b.Child(slot, C::SlotEmptyChild);
    b.Child(c->slotEmpty[i], C::SlotEmptyPulseChild)->AddComponent<UISprite>();
    c->slotFlights[i] = Effect(b, slot, C::SlotFlightChild);
    // The flight starts from the middle of its slot, at the depth the controller names as its rest
    // position.
    c->slotFlights[i]->transform()->SetLocalPosition({0.0f, 0.0f, C::kEffectRestZ});
  }
  // The helper returns the object, while the controller keeps the image button on it, which it
  // needs to grey the button out.
  c->confirmButton = Button(b, root, C::ConfirmButtonChild, root, C::kOnUpdateHero)->GetComponent<UIImageButton>();
  Button(b, root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

// The attack and HP halves have the same widgets, so both are built by one loop and differ only in
// panel and messages.
void BuildStrengthenWindow(const PrefabParts& b) {
  using C = CardStrengthenControler;
  const auto root = b.Root(std::string(GrowthPrefabs::CardStrengthenWindowName));
  auto c = root->AddComponent<CardStrengthenControler>();
  // A plain button, without the part that greys it out; in this window only the two confirm
  // buttons have that.
  const auto card = b.Button(root, C::HeroBgButtonChild, root, C::kOnSelectHero);
  c->cardLarge = Large(b, b.Child(card, C::CardLargeChild));
  c->placeholder = b.Child(card, C::PlaceholderChild);
  c->levelLabel = b.Label(root, C::LevelChild);
  c->noCardLabel = b.Label(root, C::NoCardChild);
  c->noCardHintLabel = b.Label(root, C::NoCardHintChild);
  // Kinds by the value sent: attack 0, HP 1.
  const std::array<std::array<std::string_view, 3>, 2> messages{{
      {C::kOnAttackStrengthenConfirm, C::kAttackTimeLabelTweenFinished, C::kAttackAddLabelTweenFinished},
      {C::kOnHpStrengthenConfirm, C::kHpTimeLabelTweenFinished, C::kHpAddLabelTweenFinished},
  }};
  // The index is the kind, so kinds, KindPanelChildren and messages must share one order. For k =
  // 1 the HP panel is built and its button sends kOnHpStrengthenConfirm.
  for (size_t k = 0; k < c->kinds.size(); ++k) {
    auto& w = c->kinds[k];
    // Both panels use the same child names inside, so a lookup has to start from the panel and not
    // from the root.
    const auto panel = b.Child(root, C::KindPanelChildren[k]);
    w.stock = b.Label(panel, C::StockChild);
    w.stockMarker = b.Sprite(panel, C::StockMarkerChild)->gameObject();
    w.base = b.Label(panel, C::BaseChild);
    // The widgets sit in the panel, but their messages go to the root, where the controller is.
    w.times = FadingLabel(b, panel, C::TimesChild, root, messages[k][1], C::kBlinkSeconds);
    w.add = FadingLabel(b, panel, C::AddChild, root, messages[k][2], C::kBlinkSeconds);
    w.cost = b.Label(panel, C::CostChild);
    w.button = Button(b, panel, C::ButtonChild, root, messages[k][0])->GetComponent<UIImageButton>();
    w.effect = Effect(b, panel, C::EffectChild);
  }
  b.Button(root, C::HpPageButtonChild, root, C::kOnHpPageBtn);
  b.Button(root, C::AttackPageButtonChild, root, C::kOnAttackPageBtn);
  b.Button(root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

void BuildEvolutionWindow(const PrefabParts& b) {
  using C = EvolutionController;
  const auto root = b.Root(std::string(GrowthPrefabs::EvolutionWindowName));
  auto c = root->AddComponent<EvolutionController>();
  const auto card = b.Button(root, C::HeroBgButtonChild, root, C::kOnSelectHero);
  // The card is a child of the button, so the controller can hide it when none is chosen and the
  // button stays there to choose one.
  c->currentCard = Large(b, b.Child(card, C::CurrentCardChild));
  // Renamed after the evolved template when shown; a tap reads the name back.
  const auto evolved = b.Button(root, C::EvolvedCardChild, root, C::kOnTargetCardIconBtn);
  c->evolvedCard = Large(b, evolved);
  c->evolvedMask = b.Child(evolved, C::EvolvedMaskChild)->AddComponent<UITexture>();
  // The current card's level, HP and attack live under this object and vanish with it.
  c->info = b.Child(root, C::InfoChild);
  c->curLevelLabel = b.Label(c->info, C::CurLevelChild);
  c->curHpLabel = b.Label(c->info, C::CurHpChild);
  c->curAttackLabel = b.Label(c->info, C::CurAttackChild);
  // The skill labels of the current card are outside info, so the controller has to blank them
  // itself when it clears the screen.
  c->curSkillNameLabel = b.Label(root, C::CurSkillNameChild);
  c->curSkillLevelLabel = b.Label(root, C::CurSkillLevelChild);
  c->decoration = b.Child(root, C::DecorationChild);
  // Here the next skill level is grouped with the other next values, while the next skill name
  // below hangs from the root.
  c->nextLevelLabel = b.Label(c->decoration, C::NextLevelChild);
  c->nextHpLabel = b.Label(c->decoration, C::NextHpChild);
  c->nextAttackLabel = b.Label(c->decoration, C::NextAttackChild);
  c->nextSkillLevelLabel = b.Label(c->decoration, C::NextSkillLevelChild);
  c->nextSkillNameLabel = b.Label(root, C::NextSkillNameChild);
  c->costLabel = b.Label(root, C::CostChild);
  for (size_t i = 0; i < C::SlotChildren.size(); ++i) {
    const auto slot = b.Child(root, C::SlotChildren[i]);
    // Renamed after the slot's template; a tap reads the name back.
    const auto icon = b.Button(slot, C::SlotIconChild, root, C::kOnSelectMaterial);
    c->materialIcons[i] = Icon(b, icon);
    // The count is a child of the icon, so a slot that is not needed hides both at once.
    c->countLabels[i] = b.Label(icon, C::SlotCountChild);
    // The effect hangs from the slot and not from the icon, so hiding the icon does not stop it
    // from being seen.
    c->materialEffects[i] = Effect(b, slot, C::SlotEffectChild);
  }
  c->stageOneEffect = Effect(b, root, C::StageOneChild);
  c->stageTwoEffect = Effect(b, root, C::StageTwoChild);
  c->stageTwoHolder = b.Child(root, C::StageTwoHolderChild);
  // The controller finds the glow by this name under the holder each time, so the name and the
  // parent have to stay as they are. It starts hidden and is shown only with stage two.
  b.Sprite(c->stageTwoHolder, C::StageTwoGlowChild)->gameObject()->SetActive(false);
  c->evolveButton = Button(b, root, C::EvolveButtonChild, root, C::kOnCardEvolution)->GetComponent<UIImageButton>();
  b.Button(root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

// The picker's window holds no rows of its own, only the panel and the grids they go into.
void BuildSelectWindow(const PrefabParts& b) {
  using S = SelectHeroController;
  const auto root = b.Root(std::string(GrowthPrefabs::CultivateSelectWindowName));
  auto c = root->AddComponent<SelectHeroController>();
  auto page = root->AddComponent<BagItemsPage>();
  b.Child(root, S::TitleChild)->AddComponent<UISprite>();
  // The controller keeps the title as an object, so the child just made is looked up again by
  // name.
  c->title = root->transform()->Find(S::TitleChild)->gameObject();
  auto panel = b.Child(root, S::PanelChild);
  c->dragPanel = panel->AddComponent<UIDraggablePanel>();
  panel->AddComponent<CardListPanel>();
  // The page widget, the list panel and the draggable panel all work on this same object.
  page->dragPanelObject = panel;
  for (size_t i = 0; i < c->grids.size(); ++i) {
    c->grids[i] = b.Child(panel, S::GridChildren[i]);
    c->grids[i]->AddComponent<UIGrid>();
  }
  c->scrollBar = b.Child(root, S::ScrollBarChild)->AddComponent<UIScrollBar>();
  // Links the bar to the panel it scrolls; creating both under the root would not connect them.
  c->dragPanel->verticalScrollBar = c->scrollBar;
  page->pageLabel = b.Label(root, "PageLabel");
  c->autoFillButton = Button(b, root, S::AutoFillButtonChild, root, S::kAutoFillBtnMessage);
  // Cost and experience share the bar, so a picker mode without them can hide this one object.
  c->materialBottomBar = b.Child(root, S::BottomBarChild);
  c->costLabel = b.Label(c->materialBottomBar, S::CostLabelChild);
  c->expLabel = b.Label(c->materialBottomBar, S::ExpLabelChild);
  Button(b, root, S::ConfirmButtonChild, root, S::kOnBottomComfirmBtn);
  Button(b, root, S::BackButtonChild, root, S::kOnTopLeftBtn);
}

// Builds a row from the parts common to every kind, then adds those of its own kind. The kind is
// used as an index without a check, so it has to lie within ItemPrefabs, as the loop in Register
// ensures.
void BuildItem(const PrefabParts& b, int32_t kind) {
  using S = SelectHeroController;
  const auto root = b.Root(std::string(S::ItemPrefabs[static_cast<size_t>(kind)]));
  // NGUI sends touches only to objects with a collider, so the row needs one for a drag on it to
  // move the list.
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  for (auto name : {S::HeadChild, S::FrameChild, S::Frame2Child, S::ElementChild})
    b.Child(root, name)->AddComponent<UISprite>();
  for (auto name : {S::NameChild, S::HpChild, S::AttackChild, S::LevelChild}) b.Label(root, name);
  for (auto name : S::StarChildren) b.Child(root, name)->AddComponent<UISprite>();
  // The chosen mark starts hidden, so a new row looks unselected until something shows it.
  b.Child(root, S::ChosenChild)->AddComponent<UISprite>()->gameObject()->SetActive(false);
  // The info button sits one level down: its item is its grandparent.
  auto info = b.Child(root, S::InfoChild);
  auto button = b.Child(info, S::InfoButtonChild);
  // A collider of its own lets the info button take a tap that would otherwise go to the row.
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  switch (kind) {
    // Only material rows show an experience value and have a separate select button, with its own
    // collider and the part that can grey it out.
    case S::kMaterialKind: {
      b.Label(root, S::ExpChild);
      auto select = b.Child(root, S::SelectButtonChild);
      select->AddComponent<eng::BoxCollider>();
      select->AddComponent<UISprite>();
      select->AddComponent<UIImageButton>();
      break;
    }
    case S::kEvolutionKind: b.Label(root, S::StatusChild); break;
    case S::kStrengthenKind:
      for (auto name : {S::AttackTrainChild, S::HpTrainChild, S::HpBonusChild, S::AttackBonusChild})
        b.Label(root, name);
      break;
    // A kind without a case here keeps just the common parts.
    default: break;
  }
}

}  // namespace

// Hands over the builder functions without running them, so this has to be called before the
// windows or rows are first made from these paths.
void GrowthPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(UpdateWindowName), BuildUpdateWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(CultivateSelectWindowName), BuildSelectWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(CardStrengthenWindowName), BuildStrengthenWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(EvolutionWindowName), BuildEvolutionWindow);
  // Each row prefab gets its own path and its own copy of kind. Capturing the loop variable by
  // reference would leave the builders reading a variable that no longer exists.
  for (int32_t kind = 0; kind < static_cast<int32_t>(SelectHeroController::ItemPrefabs.size()); ++kind)
    eng::Prefabs::Override(
        std::string(ResourceManager::WidgetFolder) + std::string(SelectHeroController::ItemPrefabs[kind]),
        [kind](const PrefabParts& b) { BuildItem(b, kind); });
}
