/*
 * Builds four tutorial windows in code and hands their builders to the prefab registry. Each
 * builder makes a root object, puts the window's controller on it, then hangs named children below
 * and stores many of them in the controller's fields. Child names come mostly from the
 * controllers' own constants, so both sides agree on one spelling. Taps travel back in two ways:
 * as a method name sent to the window's root, or through a click listener that calls a function
 * directly. Registration also announces the sound, pictures and shaders that the card choice and
 * the guide use by name.
 */
#include "tutorial/TutorialPrefabs.h"

#include <string>

#include "core/roots/CoreScenes.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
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
// The length in seconds handed to StandInAssets together with the choice music's name.
constexpr float kChoiceMusicSeconds = 120.0f;

// A child at a path below parent ("a/b" makes a, then b under it).
eng::Ref<eng::GameObject> At(eng::PrefabBuilder& b, eng::Ref<eng::GameObject> parent, std::string_view path) {
  // Walks the path one segment at a time, with parent moving down as it goes. For "a/b" the first
  // slash is at 1, so "a" is taken and begin becomes 2; no further slash is found, so "b" is the
  // last segment and its object is returned.
  size_t begin = 0;
  while (true) {
    const size_t slash = path.find('/', begin);
    const std::string name(
        path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin));
    const auto existing = parent->transform()->Find(name);
    // A found object is reused only when it hangs directly under parent; a match from anywhere
    // else counts as absent and a new child is made. Reuse lets two paths with a common beginning
    // share the same parent object.
    parent = existing && existing->parent() == parent->transform() ? existing->gameObject() : b.Child(parent, name);
    if (slash == std::string_view::npos) return parent;
    begin = slash + 1;
  }
}

// AddComponent runs even when At found an existing object instead of making one, so ask for a
// widget only once per path.
template <class Widget>
eng::Ref<Widget> WidgetAt(eng::PrefabBuilder& b, eng::Ref<eng::GameObject> parent, std::string_view path) {
  return At(b, std::move(parent), path)->AddComponent<Widget>();
}

// A touchable child that sends a method by name to the window's root.
eng::Ref<eng::GameObject> MessageButton(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& root,
                                        std::string_view path, std::string_view method,
                                        eng::Vector3 size = kButtonSize) {
  // The path may be nested, as the overlay's next button shows; the message still goes to root,
  // not to the button's direct parent.
  const auto button = At(b, root, path);
  button->AddComponent<eng::BoxCollider>()->size = size;
  auto message = button->AddComponent<UIButtonMessage>();
  message->target = root;
  // The receiver is chosen by this text at run time, so the compiler does not notice a renamed
  // handler. The string has to match the method name letter by letter, odd spellings included.
  message->functionName = std::string(method);
  return button;
}

// Makes the three parts of the guide overlay: the speech mask, the arrow and the copy guide
// picture. Each one is left inactive, so a fresh overlay shows none of them until it is switched
// on through the player's fields.
void BuildOverlay(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(GuidePlayer::kWindowName));
  auto player = root->AddComponent<GuidePlayer>();
  player->zhao = b.Child(root, std::string(GuidePlayer::kZhaoChild));
  player->zhao->AddComponent<UIPanel>();
  // The whole mask is the next button, so a tap anywhere on a speech goes on.
  MessageButton(b, root, std::string(GuidePlayer::kZhaoChild) + "/" + std::string(GuidePlayer::kNextButtonChild),
                GuidePlayer::kButtonNextStep, kScreenSize);
  // The speech panel is a sibling of the next button, both under zhao, so switching zhao on or off
  // covers the two together.
  const auto speech = b.Child(player->zhao, std::string(GuidePlayer::kSpeechPanelChild));
  speech->transform()->SetLocalPosition(GuidePlayer::kSpeechPosition1);
  player->playerTexture = WidgetAt<UITexture>(b, speech, GuidePlayer::kSpeakerChild);
  player->nameLabel = WidgetAt<UILabel>(b, speech, GuidePlayer::kNameChild);
  player->tipLabel = WidgetAt<UILabel>(b, speech, GuidePlayer::kTipChild);
  player->zhao->SetActive(false);

  player->row = b.Child(root, std::string(GuidePlayer::kRowChild));
  player->row->AddComponent<UISprite>()->SetSpriteName("guide_arrow");
  player->row->SetActive(false);

  player->copyGuide = b.Child(root, std::string(GuidePlayer::kCopyGuideChild));
  player->copyGuideTexture = WidgetAt<UITexture>(b, player->copyGuide, GuidePlayer::kCopyGuidePictureChild);
  player->copyGuide->SetActive(false);
}

// Makes the story window: one hidden page per index, a tap hint and a screen-wide touch area that
// sends the next-step message to the root.
void BuildStory(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::Guide)));
  auto story = root->AddComponent<GuideController>();
  // One index ties together the child name, the sprite, the text id and the slot in pages: page 2
  // gets sprite "story_page_2" and the text of kPageTextIds[2]. Raising kPageCount therefore needs
  // a further text id and a further slot.
  for (int32_t i = 0; i < GuideController::kPageCount; ++i) {
    const auto page = b.Child(root, std::string(GuideController::kPageChildPrefix) + std::to_string(i));
    page->AddComponent<UISprite>()->SetSpriteName("story_page_" + std::to_string(i));
    WidgetAt<UILabel>(b, page, GuideController::kPageTextChild)
        ->SetText(LanguageManger::GetMe().GetWords(GuideController::kPageTextIds[static_cast<size_t>(i)]));
    page->SetActive(false);
    story->pages[static_cast<size_t>(i)] = page;
  }
  // Must follow the loop, which fills the slots; kClosingPage has to be below kPageCount or there
  // is no page here to anchor.
  story->pages[GuideController::kClosingPage]->AddComponent<UIAnchor>();
  const auto hint = WidgetAt<UISprite>(b, root, GuideController::kTapHintChild);
  hint->SetSpriteName("story_tap_hint");
  // Unlike the pages, the hint is not deactivated here.
  story->tapHint = hint;
  MessageButton(b, root, GuideController::kTapAreaChild, GuideController::kNextStep, kScreenSize);
}

// Makes the card choice: one touchable picture per entry of kCards, the shared description and big
// pictures, and the confirm and detail buttons.
void BuildCardChoice(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardChoose)));
  auto choice = root->AddComponent<CardChooseController>();
  for (const auto& card : CardChooseController::kCards) {
    // The template id is part of the child's name, so ids in kCards must differ. With a repeated
    // id, At would return the first button again and a second set of components would land on it.
    const auto button =
        At(b, root, std::string(CardChooseController::kCardButtonPrefix) + std::to_string(card.templateId));
    button->AddComponent<eng::BoxCollider>()->size = kCardSize;
    WidgetAt<UITexture>(b, button, CardChooseController::kPictureChild);
    // Every card starts with the unselected frame.
    WidgetAt<UISprite>(b, button, CardChooseController::kFrameChild)
        ->SetSpriteName("card_frame" + std::string(CardChooseController::kUnselectedSuffix));
  }
  choice->descriptionSprite = WidgetAt<UISprite>(b, root, CardChooseController::kDescriptionChild);
  choice->bigPicture1 = WidgetAt<UITexture>(b, root, CardChooseController::kBigPicture1Child);
  choice->bigPicture2 = WidgetAt<UITexture>(b, root, CardChooseController::kBigPicture2Child);
  // These labels are numbered from 1 up to and including kLabelCount. They are not stored in the
  // controller, so their names are the way to reach them.
  for (int32_t i = 1; i <= CardChooseController::kLabelCount; ++i)
    WidgetAt<UILabel>(b, root, std::string(CardChooseController::kLabelPrefix) + std::to_string(i));
  MessageButton(b, root, CardChooseController::kConfirmButtonChild, "cardSelected");
  // The presentation of the chosen card, with its start and skip buttons, is the login
  // root's window 2.
  const auto detail = At(b, root, CardChooseController::kDetailButtonChild);
  detail->AddComponent<eng::BoxCollider>()->size = kButtonSize;
  // MessageButton would send to this window's root, but the receiver here is the login root, so a
  // listener is used. The login root is looked up at each click; when it is not found the click
  // does nothing.
  detail->AddComponent<UIEventListener>()->onClick += [](eng::Ref<eng::GameObject>) {
    if (const auto login = eng::GameObject::Find(CoreScenes::LoginRootName)) login->SendMessage("OnCardInfoWindow");
  };
}

// Makes the card presentation. Its labels, picture and star container are stored in the
// controller; confirm and back send messages, while start and skip call the controller directly.
void BuildCardInfo(eng::PrefabBuilder& b) {
  const auto root = b.Root(std::string(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardInfo)));
  auto show = root->AddComponent<CardShowController>();
  show->nameLabel = WidgetAt<UILabel>(b, root, CardShowController::kNameChild);
  show->attackLabel = WidgetAt<UILabel>(b, root, CardShowController::kAttackChild);
  show->hpLabel = WidgetAt<UILabel>(b, root, CardShowController::kHpChild);
  show->picture = WidgetAt<UITexture>(b, root, CardShowController::kPictureChild);
  // The arrays count from 0 but the child names from 1, so slot 0 holds the child whose name ends
  // in "1". The bound comes from skillNameLabels, and skillDescribeLabels must be at least as
  // long.
  for (size_t i = 0; i < show->skillNameLabels.size(); ++i) {
    show->skillNameLabels[i] =
        WidgetAt<UILabel>(b, root, std::string(CardShowController::kSkillNamePrefix) + std::to_string(i + 1));
    show->skillDescribeLabels[i] =
        WidgetAt<UILabel>(b, root, std::string(CardShowController::kSkillDescriptionPrefix) + std::to_string(i + 1));
  }
  show->leaderNameLabel = WidgetAt<UILabel>(b, root, CardShowController::kLeaderNameChild);
  show->leaderNoteLabel = WidgetAt<UILabel>(b, root, CardShowController::kLeaderNoteChild);
  show->elementSprite = WidgetAt<UISprite>(b, root, CardShowController::kElementChild);
  show->starContainer = At(b, root, CardShowController::kStarsChild);
  for (int32_t i = 0; i < CardShowController::kStarPlaces; ++i)
    b.Child(show->starContainer, "Star" + std::to_string(i))->AddComponent<UISprite>();
  show->leadershipLabel = WidgetAt<UILabel>(b, root, CardShowController::kLeadershipChild);
  show->levelLabel = WidgetAt<UILabel>(b, root, CardShowController::kLevelChild);

  MessageButton(b, root, CardShowController::kConfirmButtonChild, "OnConfrimSelected");
  MessageButton(b, root, CardShowController::kBackButtonChild, "backToPreviousWindow");
  // Start and skip hand their own object to the handler.
  for (const auto& entry : {std::pair{CardShowController::kStartButtonChild, false},
                            std::pair{CardShowController::kSkipButtonChild, true}}) {
    // Copied out of the loop's temporary list so that the lambda owns its value; a reference to
    // entry would dangle by the time of a click.
    const bool skip = entry.second;
    const auto button = At(b, root, entry.first);
    button->AddComponent<eng::BoxCollider>()->size = kButtonSize;
    auto listener = button->AddComponent<UIEventListener>();
    listener->onClick += [show, skip](eng::Ref<eng::GameObject> go) {
      // The captured reference is tested at each click, and an empty one makes the click do
      // nothing.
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

// Builds no window itself: the builders are passed on as functions.
void TutorialPrefabs::Register() {
  StandInAssets::RegisterSound(std::string(CardChooseController::kChoiceMusic), kChoiceMusicSeconds);
  // The pictures the tutorial names itself, not through a table.
  for (const auto& card : CardChooseController::kCards)
    for (const auto picture : {card.bigPicture1, card.bigPicture2})
      StandInAssets::RegisterCardPicture(std::string(picture), StandInAssets::kCardPictureWidth,
                                         StandInAssets::kCardPictureHeight);
  StandInAssets::RegisterCardPicture(std::string(GuidePlayer::kGuidePictureName), StandInAssets::kCardPictureWidth,
                                     StandInAssets::kCardPictureHeight);
  eng::Shader::Register(std::string(CardChooseController::kDimShader));
  eng::Shader::Register(std::string(CardChooseController::kNormalShader));
  // Each path is derived from the same name its builder gives to the root, so a changed window
  // name must change in both places.
  eng::Prefabs::Override(WindowPrefabs::PathOf(GuidePlayer::kWindowName), BuildOverlay);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::Guide)), BuildStory);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardChoose)),
                         BuildCardChoice);
  eng::Prefabs::Override(WindowPrefabs::PathOf(LoginLogic::ChildIndexName(LoginLogic::ChildIndex::CardInfo)),
                         BuildCardInfo);
}
