/*
 * Runs the portrait sequence of a combined attack from looked-up art to the final callback. The
 * setters have to come before Play, which reads both card ids, fills the textures and starts the
 * object's animation. That animation's messages drive the rest: ShowWords plays the clip named by
 * the skill from the given library, and OnHeTiAnimationCompleted reports the end.
 */
#include "battle/field/HeTi.h"

#include <string>

#include "battle/skills/Skill.h"
#include "core/roots/AtlasManager.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

using QvGame::Table::TableManager;

namespace {
constexpr float kWordsForward = -100.0f;
}

void HeTi::Messages(eng::MessageTable<HeTi>& t) {
  t.On(std::string(ShowWordsMessage), &HeTi::ShowWords);
  t.On(std::string(OnHeTiAnimationCompletedMessage), &HeTi::OnHeTiAnimationCompleted);
}

// Goes from the card row to its appearance row to the picture name. A missing row and the "none"
// marker both give an empty string; for an own card the marker is a plain log line, for a partner
// an error.
std::string HeTi::HetiArt(int32_t templateId, bool partner) {
  const auto* card = TableManager::GetCardByID(templateId);
  const auto* look = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  if (!look) {
    if (partner)
      eng::Debug::LogError("combined attack: no Card or Appearance row for partner " + std::to_string(templateId));
    else
      eng::Debug::LogError("combined attack: no Card or Appearance row for card " + std::to_string(templateId));
    return {};
  }
  const std::string& art = look->get_HetiIcon();
  if (art == Games::LogicObject::Skill::NoneMarkerText) {
    if (partner)
      eng::Debug::LogError("combined attack: partner " + std::to_string(templateId) + " has no portrait");
    else
      eng::Debug::Log("combined attack: card " + std::to_string(templateId) + " has no portrait");
  }
  return art;
}

void HeTi::Play() {
  auto atlas = AtlasManager::get_Instance();
  const std::string lover = HetiArt(loverTempID_, true);
  // An empty name skips the call, so the texture keeps what it held before.
  if (!lover.empty() && atlas) atlas->SetBodyName(loverTexture, lover);
  const std::string own = HetiArt(cardTempID_, false);
  if (!own.empty() && atlas) atlas->SetBodyName(cardTexture, own);
  if (wordsSprite) wordsSprite->gameObject()->SetActive(false);
  if (auto anim = GetComponent<eng::Animation>()) anim->Play();
}

void HeTi::ShowWords() {
  if (!wordsSprite) return;
  wordsSprite->gameObject()->SetActive(true);
  wordsSprite->SetLibrary(animLib_);
  // Without a library the id is -1 and the clip null, which ends in the error branch below.
  const int clipId = animLib_ ? animLib_->GetClipIdByName(skillName_) : -1;
  const auto clip = animLib_ ? animLib_->GetClipById(clipId) : nullptr;
  if (!clip || clip->frames.empty()) {
    eng::Debug::LogError("combined attack: no name clip '" + skillName_ + "'");
    return;
  }
  wordsSprite->clipId = clipId;
  // The first frame is set before playing; the clip was checked for frames above, so front() is
  // valid.
  wordsSprite->SetSprite(clip->frames.front().spriteCollection, clip->frames.front().spriteId);
  wordsSprite->animationCompleteDelegate.Add(eng::Bind(this, &HeTi::SkillAnimationCompleteHandler));
  auto t = wordsSprite->transform();
  auto p = t->localPosition();
  // Shifts from the current z: 20 becomes -80.
  p.z += kWordsForward;
  t->SetLocalPosition(p);
  wordsSprite->Play(skillName_);
}

void HeTi::OnHeTiAnimationCompleted() {
  eng::Object::Destroy(gameObject(), kRemoveDelay);
  onHeTiFinished.Invoke(gameObject());
}

// The end of the name animation triggers nothing; the sequence ends with OnHeTiAnimationCompleted.
void HeTi::SkillAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite>, int) {}
