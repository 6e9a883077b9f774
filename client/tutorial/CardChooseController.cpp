/*
 * Runs the starting-card choice from the first highlight to the loading of the main scene. Start
 * wires the card buttons to cardChange, which redraws the screen and records the id both in
 * selectedId and in GuideManager. The cardSelected message opens the popup, whose yes button leads
 * through OnConfrimSelected to OnCreateNewUser and, once the server answers, to
 * OnCreateNewUserDone. The flags asked_ and created_ close the confirm steps while a request is
 * out or after it has succeeded.
 */
#include "tutorial/CardChooseController.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/TextConvert.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "engine/Debug.h"
#include "engine/Shader.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using QvGame::Table::TableManager;

// Null for an id outside kCards, including the initial selectedId of -1, so callers test the
// result.
const CardChooseController::Card* CardChooseController::CardOf(int32_t templateId) {
  for (const Card& card : kCards)
    if (card.templateId == templateId) return &card;
  return nullptr;
}

void CardChooseController::Messages(eng::MessageTable<CardChooseController>& t) {
  t.On("cardSelected", &CardChooseController::cardSelected);
}

void CardChooseController::Start() {
  rootObject = eng::GameObject::Find(CoreScenes::LoginRootName);
  for (const int32_t id : cardIds) {
    const auto button = transform()->Find(std::string(kCardButtonPrefix) + std::to_string(id));
    if (!button) {
      eng::Debug::LogError("CardChooseController: no button for card " + std::to_string(id));
      continue;
    }
    UIEventListener::Get(button->gameObject())->onClick +=
        [self = eng::Ref<CardChooseController>(this)](eng::Ref<eng::GameObject> go) {
          if (self) self->cardChange(go);
        };
    // The preselection calls cardChange directly, so it also counts that card's usage id, as a
    // click would. It happens once, for the first id, and the other buttons keep the look the
    // scene gave them.
    if (button->gameObject()->name() == std::to_string(cardIds[0])) cardChange(button->gameObject());
  }
  GuideManager::get_Instance()->checkGuideState(1);
  AudioManager::get_Instance()->PlayBackgroundMusic(std::string(kChoiceMusic));
}

void CardChooseController::SetPictureShader(const eng::Ref<eng::GameObject>& button, std::string_view shader) {
  const auto picture = button->transform()->Find(kPictureChild);
  const auto texture = picture ? picture->GetComponent<UITexture>() : eng::Ref<UITexture>();
  if (texture) texture->SetShader(eng::Shader::Find(shader));
}

// The button's name is the only source of the id; a name that does not parse leaves the current
// selection untouched.
void CardChooseController::cardChange(eng::Ref<eng::GameObject> button) {
  if (!button) return;
  int32_t id = 0;
  try {
    id = TextConvert::ParseInt32(button->name());
  } catch (const std::exception&) {
    eng::Debug::LogError("CardChooseController: the card button '" + button->name() + "' is not named by a card id");
    return;
  }
  eng::Debug::Log("CardChooseController: card " + std::to_string(id) + " chosen");

  // Skipped on the first choice, when selectedId is still -1, and when the same card is clicked
  // again, which would otherwise be dimmed just before being lit.
  if (selectedId != -1 && selectedId != id) {
    const auto previous = transform()->Find(std::string(kCardButtonPrefix) + std::to_string(selectedId));
    if (previous) {
      SetPictureShader(previous->gameObject(), kDimShader);
      const auto frame = previous->Find(kFrameChild);
      const auto sprite = frame ? frame->GetComponent<UISprite>() : eng::Ref<UISprite>();
      // The suffix is added only when absent, so a frame already named "x_gray" does not become
      // "x_gray_gray".
      if (sprite && sprite->spriteName().find(kUnselectedSuffix) == std::string::npos)
        sprite->SetSpriteName(sprite->spriteName() + std::string(kUnselectedSuffix));
    }
  }
  SetPictureShader(button, kNormalShader);
  const auto frame = button->transform()->Find(kFrameChild);
  if (const auto sprite = frame ? frame->GetComponent<UISprite>() : eng::Ref<UISprite>()) {
    std::string name = sprite->spriteName();
    if (const size_t at = name.find(kUnselectedSuffix); at != std::string::npos)
      name.erase(at, kUnselectedSuffix.size());
    sprite->SetSpriteName(name);
  }

  if (const Card* card = CardOf(id)) {
    if (descriptionSprite) descriptionSprite->SetSpriteName(std::string(card->descriptionSprite));
    auto atlas = AtlasManager::get_Instance();
    if (bigPicture1) atlas->SetBodyNameRemainScale(bigPicture1, std::string(card->bigPicture1));
    if (bigPicture2) atlas->SetBodyNameRemainScale(bigPicture2, std::string(card->bigPicture2));
    SetLabel(card->firstTextId);
    PlayerPrefsX::CountUsage(card->usageId);
  }
  GuideManager::get_Instance()->SetTempletID(id);
  // Set last, because the dimming above needs the old id to find the previous button.
  selectedId = id;
}

// Label i takes text firstTextId + i - 1: card 1012 starts at 4000, so its nine labels show texts
// 4000 to 4008. A missing label is skipped without shifting the others, and a missing row blanks
// its label, so no text of the previous card remains.
void CardChooseController::SetLabel(int32_t firstTextId) {
  for (int32_t i = 1; i <= kLabelCount; ++i) {
    const auto child = transform()->Find(std::string(kLabelPrefix) + std::to_string(i));
    const auto label = child ? child->GetComponent<UILabel>() : eng::Ref<UILabel>();
    if (!label) continue;
    // These texts are read in the table's first language whatever the setting.
    const auto* row = TableManager::GetLanguageByID(firstTextId + i - 1);
    label->SetText(row ? row->get_Chinese() : std::string());
  }
}

bool CardChooseController::Busy() const { return created_ || asked_; }

void CardChooseController::cardSelected() {
  if (Busy()) return;
  const Card* card = CardOf(selectedId);
  BoxManager::showMessageByID(kConfirmPopup, card ? std::string(card->popupName) : std::string());
  if (const auto yes = BoxManager::getYesButton()) {
    UIEventListener::Get(yes)->onClick += [self = eng::Ref<CardChooseController>(this)](eng::Ref<eng::GameObject> go) {
      if (self) self->OnConfrimSelected(go);
    };
  }
  PlayerPrefsX::CountUsage(kConfirmUsage);
}

void CardChooseController::OnConfrimSelected(eng::Ref<eng::GameObject>) {
  if (Busy()) return;
  PlayerPrefsX::CountUsage(kConfirmedUsage);
  // The id comes from GuideManager, where cardChange stored it, not from selectedId.
  OnCreateNewUser(GuideManager::get_Instance()->selectedTempletID());
}

void CardChooseController::OnCreateNewUser(int32_t templateId) {
  if (Busy()) return;
  // Raised before sending, so that whenever the answer comes, a failure can clear it again.
  asked_ = true;
  card_net::NetworkSender::Instance().createNewUser(
      [self = eng::Ref<CardChooseController>(this)](bool ok) {
        if (self) self->OnCreateNewUserDone(ok);
      },
      std::string(kPlaceholderName), templateId);
}

void CardChooseController::OnCreateNewUserDone(bool ok) {
  // Unanswered, the player's data asked for again says whether the player was made.
  if (!ok && Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.empty()) {
    asked_ = false;
    return;
  }
  created_ = true;
  GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_CHOOSE);
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
}

void CardChooseController::OnFinishGuideCardChooseDone(bool) {
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
}
