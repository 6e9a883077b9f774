#include "tutorial/TutorialPrefabs.h"

#include <string>

#include "core/CoreScenes.h"
#include "core/LoginLogic.h"
#include "core/StandInAssets.h"
#include "core/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Shader.h"
#include "engine/Transform.h"
#include "ngui/UIAnchor.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UIPanel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/CardShowController.h"
#include "tutorial/GuideController.h"
#include "tutorial/GuidePlayer.h"

namespace {

// Screen-wide touch areas and buttons, in the screens' units.
constexpr eng::Vector3 kScreenSize{640.0f, 960.0f, 0.0f};
constexpr eng::Vector3 kButtonSize{160.0f, 60.0f, 0.0f};
constexpr eng::Vector3 kCardSize{180.0f, 240.0f, 0.0f};
constexpr float kChoiceMusicSeconds = 120.0f;

// A child at a path below parent ("a/b" makes a, then b under it).
eng::Ref<eng::GameObject> At(eng::PrefabBuilder& b, eng::Ref<eng::GameObject> parent, std::string_view path) {
  size_t begin = 0;
  while (true) {
    const size_t slash = path.find('/', begin);
    const std::string name(path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin));
    const auto existing = parent->transform()->Find(name);
    parent = existing && existing->parent() == parent->transform() ? existing->gameObject() : b.Child(parent, name);
    if (slash == std::string_view::npos) return parent;
    begin = slash + 1;
  }
}

template <class Widget>
eng::Ref<Widget> WidgetAt(eng::PrefabBuilder& b, eng::Ref<eng::GameObject> parent, std::string_view path) {
  return At(b, std::move(parent), path)->AddComponent<Widget>();
}

// A touchable child that sends a method by name to the window's root.
eng::Ref<eng::GameObject> MessageButton(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& root,
                                        std::string_view path, std::string_view method, eng::Vector3 size = kButtonSize) {
  const auto button = At(b, root, path);
  button->AddComponent<eng::BoxCollider>()->size = size;
  auto message = button->AddComponent<UIButtonMessage>();
  message->target = root;
  message->functionName = std::string(method);
  return button;
}

void BuildOverlay(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(GuidePlayer::WindowName));
  auto player = root->AddComponent<GuidePlayer>();
  player->zhao = b.Child(root, std::string(GuidePlayer::ZhaoChild));
  player->zhao->AddComponent<UIPanel>();
  // The whole mask is the next button, so a tap anywhere on a speech goes on.
  MessageButton(b, root, std::string(GuidePlayer::ZhaoChild) + "/" + std::string(GuidePlayer::NextButtonChild),
                GuidePlayer::kButtonNextStep, kScreenSize);
  const auto speech = b.Child(player->zhao, std::string(GuidePlayer::SpeechPanelChild));
  speech->transform()->SetLocalPosition(GuidePlayer::kSpeechPosition1);
  player->playerTexture = WidgetAt<UITexture>(b, speech, GuidePlayer::SpeakerChild);
  player->nameLabel = WidgetAt<UILabel>(b, speech, GuidePlayer::NameChild);
  player->tipLabel = WidgetAt<UILabel>(b, speech, GuidePlayer::TipChild);
  player->zhao->SetActive(false);

  player->row = b.Child(root, std::string(GuidePlayer::RowChild));
  player->row->AddComponent<UISprite>()->SetSpriteName("guide_arrow");
  player->row->SetActive(false);

  player->copyGuide = b.Child(root, std::string(GuidePlayer::CopyGuideChild));
  player->copyGuideTexture = WidgetAt<UITexture>(b, player->copyGuide, GuidePlayer::CopyGuidePictureChild);
  player->copyGuide->SetActive(false);
}

void BuildStory(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::Guide)));
  auto story = root->AddComponent<GuideController>();
  for (int32_t i = 0; i < GuideController::kPageCount; ++i) {
    const auto page = b.Child(root, std::string(GuideController::PageChildPrefix) + std::to_string(i));
    page->AddComponent<UISprite>()->SetSpriteName("story_page_" + std::to_string(i));
    page->SetActive(false);
    story->pages[static_cast<size_t>(i)] = page;
  }
  story->pages[GuideController::kClosingPage]->AddComponent<UIAnchor>();
  const auto hint = WidgetAt<UISprite>(b, root, GuideController::TapHintChild);
  hint->SetSpriteName("story_tap_hint");
  story->tapHint = hint;
  MessageButton(b, root, GuideController::TapAreaChild, GuideController::kNextStep, kScreenSize);
}

void BuildCardChoice(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardChoose)));
  auto choice = root->AddComponent<CardChooseController>();
  for (const auto& card : CardChooseController::kCards) {
    const auto button = At(b, root, std::string(CardChooseController::CardButtonPrefix) + std::to_string(card.templateId));
    button->AddComponent<eng::BoxCollider>()->size = kCardSize;
    WidgetAt<UITexture>(b, button, CardChooseController::PictureChild);
    WidgetAt<UISprite>(b, button, CardChooseController::FrameChild)
        ->SetSpriteName("card_frame" + std::string(CardChooseController::UnselectedSuffix));
  }
  choice->descriptionSprite = WidgetAt<UISprite>(b, root, CardChooseController::DescriptionChild);
  choice->bigPicture1 = WidgetAt<UITexture>(b, root, CardChooseController::BigPicture1Child);
  choice->bigPicture2 = WidgetAt<UITexture>(b, root, CardChooseController::BigPicture2Child);
  for (int32_t i = 1; i <= CardChooseController::kLabelCount; ++i)
    WidgetAt<UILabel>(b, root, std::string(CardChooseController::LabelPrefix) + std::to_string(i));
  MessageButton(b, root, CardChooseController::ConfirmButtonChild, "cardSelected");
  // The presentation of the chosen card, with its start and skip buttons, is the login
  // root's window 2.
  const auto detail = At(b, root, CardChooseController::DetailButtonChild);
  detail->AddComponent<eng::BoxCollider>()->size = kButtonSize;
  detail->AddComponent<UIEventListener>()->onClick += [](eng::Ref<eng::GameObject>) {
    if (const auto login = eng::GameObject::Find(CoreScenes::LoginRootName)) login->SendMessage("OnCardInfoWindow");
  };
}

void BuildCardInfo(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardInfo)));
  auto show = root->AddComponent<CardShowController>();
  show->nameLabel = WidgetAt<UILabel>(b, root, CardShowController::NameChild);
  show->attackLabel = WidgetAt<UILabel>(b, root, CardShowController::AttackChild);
  show->hpLabel = WidgetAt<UILabel>(b, root, CardShowController::HpChild);
  show->picture = WidgetAt<UITexture>(b, root, CardShowController::PictureChild);
  for (size_t i = 0; i < show->skillNameLabels.size(); ++i) {
    show->skillNameLabels[i] = WidgetAt<UILabel>(b, root, std::string(CardShowController::SkillNamePrefix) + std::to_string(i + 1));
    show->skillDescribeLabels[i] =
        WidgetAt<UILabel>(b, root, std::string(CardShowController::SkillDescriptionPrefix) + std::to_string(i + 1));
  }
  show->leaderNameLabel = WidgetAt<UILabel>(b, root, CardShowController::LeaderNameChild);
  show->leaderNoteLabel = WidgetAt<UILabel>(b, root, CardShowController::LeaderNoteChild);
  show->elementSprite = WidgetAt<UISprite>(b, root, CardShowController::ElementChild);
  show->starContainer = At(b, root, CardShowController::StarsChild);
  for (int32_t i = 0; i < CardShowController::kStarPlaces; ++i)
    b.Child(show->starContainer, "Star" + std::to_string(i))->AddComponent<UISprite>();
  show->leadershipLabel = WidgetAt<UILabel>(b, root, CardShowController::LeadershipChild);
  show->levelLabel = WidgetAt<UILabel>(b, root, CardShowController::LevelChild);

  MessageButton(b, root, CardShowController::ConfirmButtonChild, "OnConfrimSelected");
  MessageButton(b, root, CardShowController::BackButtonChild, "backToPreviousWindow");
  // Start and skip hand their own object to the handler.
  for (const auto& [path, skip] : {std::pair{CardShowController::StartButtonChild, false},
                                    std::pair{CardShowController::SkipButtonChild, true}}) {
    const auto button = At(b, root, path);
    button->AddComponent<eng::BoxCollider>()->size = kButtonSize;
    auto listener = button->AddComponent<UIEventListener>();
    listener->onClick += [show, skip](eng::Ref<eng::GameObject> go) {
      if (!show) return;
      if (skip) {
        show->SkipGuide(go);
      } else {
        show->StartGuide(go);
      }
    };
  }
}

}  // namespace

void TutorialPrefabs::Register() {
  StandInAssets::RegisterSound(std::string(CardChooseController::ChoiceMusic), kChoiceMusicSeconds);
  eng::Shader::Register(std::string(CardChooseController::DimShader));
  eng::Shader::Register(std::string(CardChooseController::NormalShader));
  eng::Prefabs::Override(WindowPrefabs::PathOf(GuidePlayer::WindowName), BuildOverlay);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::Guide)), BuildStory);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardChoose)),
                         BuildCardChoice);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardInfo)),
                         BuildCardInfo);
}
