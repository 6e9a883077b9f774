#include "screens/cards/GrowthPrefabs.h"

#include <memory>
#include <string>

#include "core/BagItemsPage.h"
#include "core/CardIcon.h"
#include "core/CardLarge.h"
#include "core/ResourceManager.h"
#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/PrefabBuilder.h"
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
#include "screens/cards/CardUpdateController.h"
#include "screens/cards/SelectHeroController.h"

namespace {

using GO = eng::Ref<eng::GameObject>;

std::shared_ptr<UIAtlas> EffectAtlas() {
  static const auto atlas = [] {
    auto a = std::make_shared<UIAtlas>(std::string(GrowthPrefabs::kEffectAtlasName));
    for (int i = 0; i < GrowthPrefabs::kEffectFrames; ++i)
      a->AddSprite({std::string(GrowthPrefabs::kEffectFramePrefix) + (i < 10 ? "0" : "") + std::to_string(i), 64, 64});
    return a;
  }();
  return atlas;
}

GO Make(eng::PrefabBuilder& b, const GO& parent, std::string_view name) { return b.Child(parent, std::string(name)); }

eng::Ref<UILabel> Label(eng::PrefabBuilder& b, const GO& parent, std::string_view name) {
  return Make(b, parent, name)->AddComponent<UILabel>();
}

GO Button(eng::PrefabBuilder& b, const GO& parent, std::string_view name, const GO& target, std::string_view message) {
  auto button = Make(b, parent, name);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  button->AddComponent<UIImageButton>();
  auto click = button->AddComponent<UIButtonMessage>();
  click->target = target;
  click->functionName = std::string(message);
  return button;
}

eng::Ref<UISlider> Slider(eng::PrefabBuilder& b, const GO& parent, std::string_view name) {
  auto go = Make(b, parent, name);
  auto slider = go->AddComponent<UISlider>();
  auto foreground = Make(b, go, "Foreground");
  foreground->AddComponent<UISprite>();
  slider->foreground = foreground->transform();
  slider->SetSliderValue(0.0f);
  return slider;
}

// A one-shot sprite animation on the level-up frames, idle until a flight or the target starts it.
GO Effect(eng::PrefabBuilder& b, const GO& parent, std::string_view name) {
  auto go = Make(b, parent, name);
  auto sprite = go->AddComponent<UISprite>();
  sprite->SetAtlas(EffectAtlas());
  auto animation = go->AddComponent<UISpriteAnimation>();
  animation->SetNamePrefix(std::string(GrowthPrefabs::kEffectFramePrefix));
  animation->SetFramesPerSecond(GrowthPrefabs::kEffectFps);
  animation->SetLoop(false);
  animation->SetEnabled(false);
  go->SetActive(false);
  return go;
}

void BuildUpdateWindow(eng::PrefabBuilder& b) {
  using C = CardUpdateController;
  const auto root = b.Root(std::string(GrowthPrefabs::UpdateWindowName));
  auto c = root->AddComponent<CardUpdateController>();
  const auto target = Button(b, root, C::TargetSlotChild, root, C::kOnSelectHero);
  auto large = Make(b, target, C::CardLargeChild);
  c->cardLarge = large->AddComponent<CardLarge>();
  c->cardLarge->bodyTexture = Make(b, large, "Body")->AddComponent<UITexture>();
  c->cardLarge->frameSprite = Make(b, large, "Frame")->AddComponent<UISprite>();
  c->cardLarge->elementSprite = Make(b, large, "Element")->AddComponent<UISprite>();
  c->placeholder = Make(b, target, C::PlaceholderChild);
  c->targetShown = Make(b, target, C::TargetShownChild);
  for (size_t i = 0; i < c->decorations.size(); ++i) c->decorations[i] = Make(b, target, C::DecorationChildren[i]);
  auto pulse = Make(b, target, C::PulseChild);
  c->pulse = pulse->AddComponent<TweenScale>();
  c->pulse->from = eng::Vector3::one();
  c->pulse->to = {1.1f, 1.1f, 1.0f};
  c->pulse->duration = 0.5f;
  c->pulse->style = UITweener::Style::PingPong;
  c->pulse->SetEnabled(false);
  c->targetEffect = Effect(b, target, C::TargetEffectChild);

  const auto blinking = [&](std::string_view name, std::string_view finished) {
    auto label = Label(b, root, name);
    auto tween = label->gameObject()->AddComponent<TweenAlpha>();
    tween->duration = CardUpdateController::kBlinkSeconds;
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->eventReceiver = root;
    tween->callWhenFinished = std::string(finished);
    tween->SetEnabled(false);
    return label;
  };
  c->curLevelLabel = blinking(C::CurLevelChild, C::kCurLevelLabelTweenFinished);
  c->newLevelLabel = blinking(C::NewLevelChild, C::kUpdateLabelTweenFinished);
  c->hpLabel = Label(b, root, C::HpChild);
  c->attackLabel = Label(b, root, C::AttackChild);
  c->skillNameLabel = Label(b, root, C::SkillNameChild);
  c->skillLevelLabel = Label(b, root, C::SkillLevelChild);
  c->costLabel = Label(b, root, C::CostChild);
  c->providedLabel = Label(b, root, C::ProvidedChild);
  c->ratioLabel = Label(b, root, C::RatioChild);
  c->curBar = Slider(b, root, C::CurBarChild);
  c->previewBar = Slider(b, root, C::PreviewBarChild);
  auto blink = Make(b, c->previewBar->gameObject(), C::PreviewBarBlinkChild);
  blink->AddComponent<UISprite>();
  blink->AddComponent<TweenAlpha>()->SetEnabled(false);
  c->previewPanel = Make(b, root, C::PreviewPanelChild);
  c->hpGainLabel = Label(b, c->previewPanel, C::HpGainChild);
  c->attackGainLabel = Label(b, c->previewPanel, C::AttackGainChild);
  c->chanceLabel = Label(b, c->previewPanel, C::ChanceChild);
  for (size_t i = 0; i < c->chanceCaptions.size(); ++i) {
    c->chanceCaptions[i] = Make(b, c->previewPanel, C::ChanceCaptionChildren[i]);
    c->chanceCaptions[i]->AddComponent<UILabel>();
  }

  const auto area = Button(b, root, C::MaterialAreaChild, root, C::kOnSelectMaterial);
  for (size_t i = 0; i < C::SlotChildren.size(); ++i) {
    auto slot = Make(b, area, C::SlotChildren[i]);
    auto icon = Make(b, slot, C::SlotIconChild);
    c->slotIcons[i] = icon->AddComponent<CardIcon>();
    c->slotIcons[i]->headSprite = Make(b, icon, "Head")->AddComponent<UISprite>();
    c->slotIcons[i]->starSpriteA = Make(b, icon, "StarA")->AddComponent<UISprite>();
    c->slotIcons[i]->starSpriteB = Make(b, icon, "StarB")->AddComponent<UISprite>();
    c->slotEmpty[i] = Make(b, slot, C::SlotEmptyChild);
    Make(b, c->slotEmpty[i], C::SlotEmptyPulseChild)->AddComponent<UISprite>();
    c->slotFlights[i] = Effect(b, slot, C::SlotFlightChild);
    c->slotFlights[i]->transform()->SetLocalPosition({0.0f, 0.0f, C::kEffectRestZ});
  }
  c->confirmButton = Button(b, root, C::ConfirmButtonChild, root, C::kOnUpdateHero)->GetComponent<UIImageButton>();
  Button(b, root, C::BackButtonChild, root, C::kOnTopLeftBtn);
}

void BuildSelectWindow(eng::PrefabBuilder& b) {
  using S = SelectHeroController;
  const auto root = b.Root(std::string(GrowthPrefabs::CultivateSelectWindowName));
  auto c = root->AddComponent<SelectHeroController>();
  auto page = root->AddComponent<BagItemsPage>();
  Make(b, root, S::TitleChild)->AddComponent<UISprite>();
  c->title = root->transform()->Find(S::TitleChild)->gameObject();
  auto panel = Make(b, root, S::PanelChild);
  c->dragPanel = panel->AddComponent<UIDraggablePanel>();
  panel->AddComponent<CardListPanel>();
  page->dragPanelObject = panel;
  for (size_t i = 0; i < c->grids.size(); ++i) {
    c->grids[i] = Make(b, panel, S::GridChildren[i]);
    c->grids[i]->AddComponent<UIGrid>();
  }
  c->scrollBar = Make(b, root, S::ScrollBarChild)->AddComponent<UIScrollBar>();
  c->dragPanel->verticalScrollBar = c->scrollBar;
  page->pageLabel = Label(b, root, "PageLabel");
  c->autoFillButton = Button(b, root, S::AutoFillButtonChild, root, S::kAutoFillBtnMessage);
  c->materialBottomBar = Make(b, root, S::BottomBarChild);
  c->costLabel = Label(b, c->materialBottomBar, S::CostLabelChild);
  c->expLabel = Label(b, c->materialBottomBar, S::ExpLabelChild);
  Button(b, root, S::ConfirmButtonChild, root, S::kOnBottomComfirmBtn);
  Button(b, root, S::BackButtonChild, root, S::kOnTopLeftBtn);
}

void BuildItem(eng::PrefabBuilder& b, int32_t kind) {
  using S = SelectHeroController;
  const auto root = b.Root(std::string(S::ItemPrefabs[static_cast<size_t>(kind)]));
  root->AddComponent<eng::BoxCollider>();
  root->AddComponent<UIDragPanelContents>();
  for (auto name : {S::HeadChild, S::FrameChild, S::Frame2Child, S::ElementChild})
    Make(b, root, name)->AddComponent<UISprite>();
  for (auto name : {S::NameChild, S::HpChild, S::AttackChild, S::LevelChild}) Label(b, root, name);
  for (auto name : S::StarChildren) Make(b, root, name)->AddComponent<UISprite>();
  Make(b, root, S::ChosenChild)->AddComponent<UISprite>()->gameObject()->SetActive(false);
  // The info button sits one level down: its item is its grandparent.
  auto info = Make(b, root, "Info");
  auto button = Make(b, info, S::InfoButtonChild);
  button->AddComponent<eng::BoxCollider>();
  button->AddComponent<UISprite>();
  switch (kind) {
    case S::kMaterialKind: {
      Label(b, root, S::ExpChild);
      auto select = Make(b, root, S::SelectButtonChild);
      select->AddComponent<eng::BoxCollider>();
      select->AddComponent<UISprite>();
      select->AddComponent<UIImageButton>();
      break;
    }
    case S::kEvolutionKind: Label(b, root, S::StatusChild); break;
    case S::kStrengthenKind:
      for (auto name : {S::AttackTrainChild, S::HpTrainChild, S::HpBonusChild, S::AttackBonusChild})
        Label(b, root, name);
      break;
    default: break;
  }
}

}  // namespace

void GrowthPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(UpdateWindowName), BuildUpdateWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(CultivateSelectWindowName), BuildSelectWindow);
  for (int32_t kind = 0; kind < static_cast<int32_t>(SelectHeroController::ItemPrefabs.size()); ++kind)
    eng::Prefabs::Override(
        std::string(ResourceManager::WidgetFolder) + std::string(SelectHeroController::ItemPrefabs[kind]),
        [kind](eng::PrefabBuilder& b) { BuildItem(b, kind); });
}
