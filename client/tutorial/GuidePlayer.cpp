/*
 * Shows and hides the parts of the tutorial window and fills them from the card and language
 * tables. Mask and arrow are two children whose switches affect each other, so the order of calls
 * matters. The arrow calls end in PlaceRow, which computes a position and hands it to
 * SetRowPosition; the speech calls set texture, name and tip separately. Parts that are not set
 * are skipped, so a window lacking one still runs the rest.
 */
#include "tutorial/GuidePlayer.h"

#include <array>

#include "core/TextConvert.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/LanguageManger.h"
#include "engine/BoxCollider.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UITexture.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using QvGame::Table::TableManager;

namespace {

// The Appearance row of a card template, or null when the card or its appearance is missing.
const QvGame::Table::Tab_Appearance* AppearanceOf(int32_t templateId) {
  // Two lookups: the card row gives the appearance id, which gives the row with the name and
  // pictures.
  const auto* card = TableManager::GetCardByID(templateId);
  return card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
}

}  // namespace

void GuidePlayer::Messages(eng::MessageTable<GuidePlayer>& t) {
  t.On(std::string(kButtonNextStep), &GuidePlayer::ButtonNextStep);
}

void GuidePlayer::SetPlayerActive(bool on) {
  if (on) {
    // Hiding the mask this way turns the arrow on, so the arrow has to be switched off after it,
    // not before.
    SetZhaoActive(false);
    SetRowActive(false);
  }
  gameObject()->SetActive(on);
}

// The arrow gets the opposite state: true shows the mask and hides the arrow, false does the
// reverse. Callers that want neither must follow with SetRowActive(false).
void GuidePlayer::SetZhaoActive(bool on) {
  if (zhao) zhao->SetActive(on);
  if (row) row->SetActive(!on);
}

void GuidePlayer::SetRowActive(bool on) {
  if (row) row->SetActive(on);
}

void GuidePlayer::DisableRowZhao() {
  SetZhaoActive(false);
  SetRowActive(false);
}

// Clears both children before the window goes inactive, because SetPlayerActive(false) does not
// touch them.
void GuidePlayer::GuideStepEnd() {
  SetZhaoActive(false);
  SetRowActive(false);
  SetPlayerActive(false);
}

// Moves the arrow, resets its scale to one and shows it. The mask is not changed, so both can be
// visible together.
void GuidePlayer::SetRowPosition(eng::Vector3 position) {
  if (!row) return;
  row->transform()->SetLocalPosition(position);
  row->transform()->SetLocalScale(eng::Vector3::one());
  SetRowActive(true);
}

void GuidePlayer::SetRowPositionS(eng::Ref<eng::GameObject> target) { PlaceRow(target, Sum::S); }
void GuidePlayer::SetRowPositionPS(eng::Ref<eng::GameObject> target) { PlaceRow(target, Sum::PS); }
void GuidePlayer::SetRowPositionGS(eng::Ref<eng::GameObject> target) { PlaceRow(target, Sum::GS); }
void GuidePlayer::SetRowPositionGPS(eng::Ref<eng::GameObject> target) { PlaceRow(target, Sum::GPS); }

// Finds the top middle of the collider from local positions. With size.y 80, center 0, the target
// at (100, -20), its parent at (0, 50) and its grandparent at (10, 0), S gives (100, 20), PS (100,
// 70), GS (110, 20) and GPS (110, 70). On a missing target or collider it returns before the arrow
// is moved or shown.
void GuidePlayer::PlaceRow(const eng::Ref<eng::GameObject>& target, Sum sum) {
  if (!target) {
    eng::Debug::LogWarning("GuidePlayer: no target to point at; the arrow stays as it is");
    return;
  }
  const auto box = target->GetComponent<eng::BoxCollider>();
  if (!box) {
    eng::Debug::LogWarning("GuidePlayer: '" + target->name() +
                           "' has no BoxCollider to point at; give the anchor a collider");
    return;
  }
  const auto self = target->transform();
  // Either ancestor may be missing near the root of the scene; it then adds nothing to the sum.
  const auto parent = self->parent();
  const auto grandparent = parent ? parent->parent() : eng::Ref<eng::Transform>();
  // Rotations and scales are not applied: the screens' roots share the arrow's space.
  eng::Vector3 position = eng::Vector3(0.0f, box->size.y / 2.0f, 0.0f) + box->center + self->localPosition();
  const bool withParent = sum == Sum::PS || sum == Sum::GPS;
  const bool withGrandparent = sum == Sum::GS || sum == Sum::GPS;
  if (withParent && parent) position += parent->localPosition();
  if (withGrandparent && grandparent) position += grandparent->localPosition();
  SetRowPosition(position);
}

void GuidePlayer::ShowLabel(int32_t textId) {
  std::string text = LanguageManger::GetMe().GetWords(textId);
  // An id of 0 means that no card is selected, which gets a different warning from a card whose
  // rows are missing. In both cases the tip is still shown, with its placeholder left in.
  const int32_t templateId = GuideManager::get_Instance()->selectedTempletID();
  const auto* appearance = templateId != 0 ? AppearanceOf(templateId) : nullptr;
  if (appearance) {
    const std::array<std::string, 1> name{LanguageManger::GetMe().GetWords(appearance->get_Name())};
    text = TextConvert::Format(text, name);
  } else if (templateId == 0) {
    eng::Debug::LogWarning("GuidePlayer: no card chosen yet; tip " + std::to_string(textId) + " shows unformatted");
  } else {
    eng::Debug::LogWarning("GuidePlayer: card " + std::to_string(templateId) + " has no Card or Appearance row; tip " +
                           std::to_string(textId) + " shows unformatted");
  }
  ShowLabel_temp(text);
}

void GuidePlayer::ShowLabel_temp(const std::string& text) {
  if (tipLabel) tipLabel->SetText(text);
}

// Picture and name are set together from one row, so a missing row replaces both and the speaker
// never shows one card's picture with another's name.
void GuidePlayer::SetPlayer(int32_t cardTemplateId) {
  const auto* appearance = AppearanceOf(cardTemplateId);
  if (!appearance) {
    eng::Debug::LogWarning("GuidePlayer: card " + std::to_string(cardTemplateId) +
                           " has no Card or Appearance row; the guide character speaks instead");
    SetZhaoPlayer();
    return;
  }
  if (playerTexture) AtlasManager::get_Instance()->SetBodyName(playerTexture, appearance->get_HetiIcon());
  if (nameLabel) nameLabel->SetText(LanguageManger::GetMe().GetWords(appearance->get_Name()));
}

// Uses fixed names instead of table rows, which is why SetPlayer can fall back on it when a row is
// missing.
void GuidePlayer::SetZhaoPlayer() {
  if (playerTexture) AtlasManager::get_Instance()->SetBodyName(playerTexture, std::string(kGuidePictureName));
  if (nameLabel) nameLabel->SetText(std::string(kGuideSpeakerName));
}

// A missing row costs only the picture update: the gesture object is shown either way, with the
// texture it already has.
void GuidePlayer::PlayCopyGuide() {
  const auto* appearance = AppearanceOf(kCopyGuideTemplate);
  if (appearance && copyGuideTexture)
    AtlasManager::get_Instance()->SetBodyName(copyGuideTexture, appearance->get_BodyIcon());
  if (!appearance) eng::Debug::LogWarning("GuidePlayer: the drag gesture's card has no Card or Appearance row");
  if (copyGuide) copyGuide->SetActive(true);
}

void GuidePlayer::StopCopyGuide() {
  if (copyGuide) copyGuide->SetActive(false);
}

void GuidePlayer::SetZhaoPosition1() { MoveSpeech(kSpeechPosition1); }
void GuidePlayer::SetZhaoPosition2() { MoveSpeech(kSpeechPosition2); }

// Moves the speech panel inside the mask object, not the mask itself, and does nothing when either
// is missing.
void GuidePlayer::MoveSpeech(eng::Vector3 position) {
  const auto panel = zhao ? zhao->transform()->Find(kSpeechPanelChild) : eng::Ref<eng::Transform>();
  if (panel) panel->SetLocalPosition(position);
}

// An empty callback makes a press do nothing, which is how the button stays idle while a sub-step
// points.
void GuidePlayer::ButtonNextStep() {
  // A copy: the step the callback runs may set the next callback.
  if (const auto callback = nextStepCallback) callback();
}
