/*
 * Builds the object tree of the battle scene in code and registers the builder under the scene's
 * name. The builder makes a camera and one root object that carries both BattlePlayer and
 * BattleLogic, then hangs background, slots, buttons, banners and result panel below that root and
 * stores references to them in the player's fields. Buttons send their messages to the root by
 * method name, so the handlers named by BattlePlayer's constants must sit on a component of the
 * root.
 */
#include "battle/BattleScenes.h"

#include <string>

#include "battle/field/BattleFieldPrefabs.h"
#include "battle/replay/BattleBackground.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattleLogic.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/skills/SkillSceneObjects.h"
#include "core/SceneNames.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"

namespace {

// Slot frames: each side two rows of three, positions 0 to 2 in the front row (nearer the other
// side) and 3 to 5 behind it; the own side below, the enemy above. Columns are 200 apart, wider
// than a card, so a dragged card lands in one column only.
constexpr float kColumnX[3] = {-200, 0, 200};
// The first index is the side, the second the row. The front rows at -100 and 100 face each other
// across the middle, the back rows lie at -300 and 300.
constexpr float kRowY[2][2] = {{-100, -300}, {100, 300}};
constexpr int kHints = 3;

eng::Ref<eng::GameObject> Child(const eng::Ref<eng::GameObject>& parent, std::string name) {
  auto go = eng::GameObject::Create(std::move(name));
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

template <class W>
eng::Ref<W> Widget(const eng::Ref<eng::GameObject>& parent, std::string name) {
  return Child(parent, std::move(name))->AddComponent<W>();
}

// Returns an empty reference when nothing could be instantiated, so the field it is assigned to
// stays empty and scene building goes on.
eng::Ref<eng::GameObject> Spawn(std::string_view path, std::string_view name, const eng::Ref<eng::GameObject>& parent) {
  auto go = eng::Object::Instantiate(eng::Resources::Load(path));
  if (!go) return {};
  go->SetName(std::string(name));
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// NGUI finds the clicked widget by its collider, so without the BoxCollider the button would get
// no click and UIButtonMessage would send nothing.
void Sends(const eng::Ref<eng::GameObject>& button, const eng::Ref<eng::GameObject>& target, std::string_view method) {
  button->AddComponent<eng::BoxCollider>();
  auto message = button->AddComponent<UIButtonMessage>();
  message->target = target;
  message->functionName = std::string(method);
}

void BuildSlots(BattlePlayer& player, const eng::Ref<eng::GameObject>& field) {
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < BattlePlayer::kSlotsPerSide; ++i) {
      // Positions number both sides in one run. Side 1 with i = 4 gives position 10, and i % 3 = 1
      // with i / 3 = 1 puts its frame at x 0, y 300.
      const int position = side * BattlePlayer::kSlotsPerSide + i;
      auto slot = Child(field, "Slot" + std::to_string(position));
      auto frame = Widget<UISprite>(slot, "Frame");
      frame->transform()->SetLocalPosition({kColumnX[i % 3], kRowY[side][i / 3], 0});
      auto slider = Widget<UISlider>(slot, "Hp");
      auto bg = Widget<UISprite>(slot, "Bg");
      auto name = Widget<UILabel>(slot, "Name");
      // The same index is used in all four arrays of a side, so it counts from 0 on each side,
      // unlike position.
      const auto e = static_cast<size_t>(i);
      (side == 0 ? player.selfFrameSprites : player.otherFrameSprites)[e] = frame;
      (side == 0 ? player.selfHpSliders : player.otherHpSliders)[e] = slider;
      (side == 0 ? player.selfBgSprites : player.otherBgSprites)[e] = bg;
      (side == 0 ? player.selfNameLabels : player.otherNameLabels)[e] = name;
    }
  }
}

void BuildScene() {
  // Runs first because the card prefab is loaded by its path further down.
  BattleFieldPrefabs::Register();
  // The pop-ups (waiting, errors, no answer) open in front of the main camera.
  auto camera = eng::GameObject::Create(std::string(BattleScenes::CameraObjectName));
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
  auto root = eng::GameObject::Create(std::string(BattlePlayer::BattlePlayerObjectName));
  auto player = root->AddComponent<BattlePlayer>();
  root->AddComponent<BattleLogic>();
  Child(root, std::string(BattlePlayer::PromptParentName));

  auto background = Child(root, std::string(BattleScenes::BackgroundName));
  auto bg = background->AddComponent<BattleBackground>();
  for (size_t i = 0; i < bg->spriteObjects.size(); ++i)
    bg->spriteObjects[i] = Child(background, "Layer" + std::to_string(i));
  player->battleBackground = bg;

  BuildSlots(*player, Child(root, std::string(BattleScenes::FieldObjectName)));
  SkillSceneObjects::Build(root);
  player->cardRoot = eng::Resources::Load(BattleFieldPrefabs::CardPrefabPath);
  player->damageNumberPrefab = eng::Resources::Load(BattleHudPrefabs::DamageNumberPath);
  player->healNumberPrefab = eng::Resources::Load(BattleHudPrefabs::HealNumberPath);

  auto forward = Child(root, std::string(BattleScenes::ForwardButtonName));
  Sends(forward, root, BattlePlayer::OnForwardBtnPressedMessage);
  player->forwardButton = forward->AddComponent<UIImageButton>();

  auto accelerate = Child(root, std::string(BattleScenes::AccelerateButtonName));
  Sends(accelerate, root, BattlePlayer::OnAccelerateMessage);
  Widget<UISprite>(accelerate, std::string(BattlePlayer::SpeedSpriteName));
  for (int i = 0; i < kHints; ++i) {
    auto hint = Child(accelerate, "Hint" + std::to_string(i));
    hint->AddComponent<UISprite>();
    // A disabled tween does not run, so the hints do not fade until something enables them.
    hint->AddComponent<TweenAlpha>()->SetEnabled(false);
  }
  player->accelerateButton = accelerate;

  auto autoForward = Child(root, std::string(BattleScenes::AutoForwardButtonName));
  Sends(autoForward, root, BattlePlayer::OnAutoForwardMessage);
  Widget<UISprite>(autoForward, std::string(BattlePlayer::AutoForwardSpriteName));
  player->autoForwardButton = autoForward;

  player->topUIObject = Spawn(BattleHudPrefabs::TopUIPath, BattleTopUI::TopUIObjectName, root);
  // The object names count from 1: path 0 becomes RoundTip1.
  for (size_t i = 0; i < player->roundTipObjects.size(); ++i)
    player->roundTipObjects[i] = Spawn(BattleHudPrefabs::RoundTipPaths[i], "RoundTip" + std::to_string(i + 1), root);
  // Path 3 is the ranked fight's banner and gets a field of its own instead of a place in the
  // array.
  player->pvpRoundTipObject = Spawn(BattleHudPrefabs::RoundTipPaths[3], "RoundTipPvp", root);
  player->resultPanel = Spawn(BattleHudPrefabs::ResultPanelPath, "ResultPanel", root);
}

}  // namespace

void BattleScenes::Register() {
  if (eng::Scenes::Has(SceneNames::BattleScene)) return;
  eng::Scenes::Register(SceneNames::BattleScene, BuildScene);
}
