/*
 * Builds the object tree of each pop-up box kind in code. Register files one builder per kind
 * under the path PathOf gives; when a builder runs, Build makes the root, puts a
 * MessageBoxController on it and adds the parts of that kind, storing them in the controller's
 * fields. The controller thus links the tree to the code that fills texts and attaches click
 * handlers, while a part not stored there, such as the yes button's icon, has to be found by its
 * child name. Register must run before a box is asked for by path.
 */
#include "core/roots/BoxPrefabs.h"

#include <string>

#include "core/roots/BagFullLogic.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ResourceManager.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

namespace {

using MessageType = BoxManager::MessageType;

eng::Ref<eng::GameObject> Label(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string_view name) {
  auto go = b.Child(parent, std::string(name));
  go->AddComponent<UILabel>();
  return go;
}

// A press needs the collider to hit, and UIEventListener::Get adds the listener component when the
// object has none, so it is called for that effect and its result is dropped.
eng::Ref<eng::GameObject> Button(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent,
                                 std::string_view name) {
  auto go = b.Child(parent, std::string(name));
  go->AddComponent<eng::BoxCollider>();
  UIEventListener::Get(go);
  return go;
}

// The confirm box's yes button also shows an icon, which the custom confirm boxes change.
eng::Ref<eng::GameObject> IconButton(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent,
                                     std::string_view name) {
  auto go = Button(b, parent, name);
  b.Child(go, std::string(BoxManager::kYesIconChild))->AddComponent<UISprite>();
  return go;
}

// On a click UIButtonMessage sends the method by name to the target, so the target must carry a
// component with a method of that name. The name is plain text the compiler does not check:
// renaming such a method means changing the string too.
void SendOnClick(const eng::Ref<eng::GameObject>& button, const eng::Ref<eng::GameObject>& target, const char* method) {
  auto message = button->AddComponent<UIButtonMessage>();
  message->target = target;
  message->functionName = method;
}

eng::Ref<UILabel> PreviewLabel(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, const char* name) {
  return b.Child(parent, name)->AddComponent<UILabel>();
}

void BuildCardPreview(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& root, MessageBoxController& box) {
  box.bodyTexture = b.Child(root, "Body")->AddComponent<UITexture>();
  box.elementSprite = b.Child(root, "Element")->AddComponent<UISprite>();
  box.attackLabel = PreviewLabel(b, root, "Attack");
  box.attackAddLabel = PreviewLabel(b, root, "AttackAdd");
  box.evolveLabel = PreviewLabel(b, root, "Evolve");
  box.combSkillName = PreviewLabel(b, root, "CombSkillName");
  box.combSkillDesc = PreviewLabel(b, root, "CombSkillDesc");
  box.leaderSkillName = PreviewLabel(b, root, "LeaderSkillName");
  box.leaderSkillDesc = PreviewLabel(b, root, "LeaderSkillDesc");
  box.volSkillName = PreviewLabel(b, root, "VolSkillName");
  box.volSkillDesc = PreviewLabel(b, root, "VolSkillDesc");
  box.commSkillName = PreviewLabel(b, root, "CommSkillName");
  box.commSkillDesc = PreviewLabel(b, root, "CommSkillDesc");
  box.hpLabel = PreviewLabel(b, root, "Hp");
  box.hpAddLabel = PreviewLabel(b, root, "HpAdd");
  box.leaderLabel = PreviewLabel(b, root, "Leader");
  box.levelLabel = PreviewLabel(b, root, "Level");
  box.dropLabel = PreviewLabel(b, root, "Drop");
  auto stars = b.Child(root, "Stars");
  for (int i = 0; i < BoxPrefabs::kStarPlaces; ++i) {
    auto star = b.Child(stars, "Star" + std::to_string(i));
    star->AddComponent<UISprite>();
    // Stored in building order, so index i is the child with that number: with kStarPlaces at 7,
    // Star0 to Star6.
    box.stars.push_back(star);
  }
  box.nameLabel = PreviewLabel(b, root, "Name");
  box.volSkillRound = PreviewLabel(b, root, "VolSkillRound");
  box.starSprite = b.Child(root, "StarFrame")->AddComponent<UISprite>();
  auto marks = b.Child(root, "RoundMarks");
  for (int i = 0; i < MessageBoxController::kRoundMarkCount; ++i)
    box.roundMarks[static_cast<size_t>(i)] = b.Child(marks, "Round" + std::to_string(i));
}

void Build(eng::PrefabBuilder& b, MessageType type) {
  auto root = b.Root(std::string(BoxManager::MessageTypeName(type)));
  auto& box = *root->AddComponent<MessageBoxController>();
  box.type = type;
  switch (type) {
    case MessageType::WaitingBox:
    case MessageType::Process:
      // Nothing built for these two kinds takes a press, so code has to take the box away.
      box.spinner = b.Child(root, std::string(BoxPrefabs::kSpinner));
      box.textLabel = Label(b, root, BoxPrefabs::kText);
      break;
    case MessageType::Message:
      box.textLabel = Label(b, root, BoxPrefabs::kText);
      box.titleLabel = Label(b, root, BoxPrefabs::kTitle);
      box.yesButton = Button(b, root, BoxPrefabs::kYes);
      break;
    case MessageType::Confirm:
    case MessageType::IfGuide:
      box.textLabel = Label(b, root, BoxPrefabs::kText);
      box.titleLabel = Label(b, root, BoxPrefabs::kTitle);
      // Both helpers have the same signature, so the condition picks the function and one call
      // builds the button: Confirm gets the icon child, IfGuide a plain button.
      box.yesButton = (type == MessageType::Confirm ? IconButton : Button)(b, root, BoxPrefabs::kYes);
      box.noButton = Button(b, root, BoxPrefabs::kNo);
      break;
    case MessageType::InputBox:
      box.textLabel = Label(b, root, BoxPrefabs::kText);
      box.inputObject = Label(b, root, BoxPrefabs::kInput);
      box.yesButton = Button(b, root, BoxPrefabs::kYes);
      box.noButton = Button(b, root, BoxPrefabs::kNo);
      break;
    case MessageType::BagFull:
      box.textLabel = Label(b, root, BoxPrefabs::kText);
      box.titleLabel = Label(b, root, BoxPrefabs::kTitle);
      // The logic sits on the root because the three button messages below are sent to the root.
      root->AddComponent<BagFullLogic>();
      box.shopButton = Button(b, root, BoxPrefabs::kShop);
      box.updateButton = Button(b, root, BoxPrefabs::kUpdate);
      box.sellButton = Button(b, root, BoxPrefabs::kSell);
      SendOnClick(box.shopButton, root, "goShopWindow");
      SendOnClick(box.updateButton, root, "goCardUpdateWindow");
      SendOnClick(box.sellButton, root, "goCardSellWindow");
      box.noButton = Button(b, root, BoxPrefabs::kNo);
      break;
    case MessageType::CardInfo:
      // The preview has no button: the whole box takes the press that closes it.
      root->AddComponent<eng::BoxCollider>();
      UIEventListener::Get(root);
      BuildCardPreview(b, root, box);
      break;
  }
}

}  // namespace

// Folder and kind name are joined with nothing between them, so any separator has to come from the
// folder constant.
std::string BoxPrefabs::PathOf(MessageType type) {
  return std::string(ResourceManager::PopUpFolder) + std::string(BoxManager::MessageTypeName(type));
}

void BoxPrefabs::Register() {
  // The list is written by hand: a new kind must be added here and get a case in Build, or its
  // path has no prefab. The kind is captured by value so that a builder run after this loop still
  // has it.
  for (auto type : {MessageType::WaitingBox, MessageType::Message, MessageType::Confirm, MessageType::Process,
                    MessageType::InputBox, MessageType::CardInfo, MessageType::BagFull, MessageType::IfGuide})
    eng::Prefabs::Add(PathOf(type), [type](eng::PrefabBuilder& b) { Build(b, type); });
}
