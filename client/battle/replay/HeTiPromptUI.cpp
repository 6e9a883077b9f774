/*
 * Fills the prompt from table rows and hands control back to the battle player when it is pressed.
 * Show looks up the stage's row, draws the left card, its skill and then the right card; a missing
 * row writes an error line and leaves the widgets that depend on it as they were. The press ends
 * the prompt and hides its object.
 */
#include "battle/replay/HeTiPromptUI.h"

#include <string>

#include "battle/BattleArtPaths.h"
#include "battle/replay/BattlePlayer.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/LanguageManger.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

using QvGame::Table::TableManager;

void HeTiPromptUI::Messages(eng::MessageTable<HeTiPromptUI>& t) {
  t.On(std::string(OnHeTiPromptUIPressedMessage), &HeTiPromptUI::OnHeTiPromptUIPressed);
}

void HeTiPromptUI::Start() {
  // A reference that is already set is kept. The press handler looks again, so a player missing
  // now can still be found then.
  if (!battlePlayer) battlePlayer = BattlePlayer::Find();
}

void HeTiPromptUI::Show(int32_t id) {
  // Activated before the lookup, so a stage without a row still leaves a prompt on screen that can
  // be pressed.
  gameObject()->SetActive(true);
  stageId = id;
  copyDetail = TableManager::GetCopydetailByID(id);
  if (!copyDetail) {
    eng::Debug::LogError("combined-skill prompt: stage " + std::to_string(id) + " has no row");
    return;
  }
  ShowCard(copyDetail->get_NoticeLeft(), leftNameSprite, leftPortrait);
  // The skill comes from the left card only. ShowSkill also reads copyDetail for the notice, so
  // the row must be set and checked before this call.
  ShowSkill(copyDetail->get_NoticeLeft());
  ShowCard(copyDetail->get_NoticeRight(), rightNameSprite, rightPortrait);
}

void HeTiPromptUI::ShowCard(int32_t card, const eng::Ref<UISprite>& nameSprite, const eng::Ref<UITexture>& portrait) {
  const auto* cardRow = TableManager::GetCardByID(card);
  const auto* look = cardRow ? TableManager::GetAppearanceByID(cardRow->get_Appearance()) : nullptr;
  if (!look) {
    eng::Debug::LogError("combined-skill prompt: card " + std::to_string(card) + " has no appearance");
    return;
  }
  if (nameSprite) nameSprite->SetSpriteName(look->get_ImgName());
  if (portrait) AtlasManager::get_Instance()->SetBodyName(portrait, look->get_HetiIcon());
}

void HeTiPromptUI::ShowSkill(int32_t card) {
  const auto* cardRow = TableManager::GetCardByID(card);
  const auto* skill = cardRow ? TableManager::GetSkillByID(cardRow->get_SkillComb()) : nullptr;
  if (!skill) {
    eng::Debug::LogError("combined-skill prompt: card " + std::to_string(card) + " has no combined skill");
    return;
  }
  const auto* display = TableManager::GetSkillDisplayByID(skill->get_Effect());
  if (!display) {
    eng::Debug::LogError("combined-skill prompt: skill " + std::to_string(cardRow->get_SkillComb()) +
                         " has no display row");
    return;
  }
  const LanguageManger& words = LanguageManger::GetMe();
  // The texts are set before the clip is looked up, so a missing picture does not cost the player
  // the name and the notice.
  if (skillNameLabel) skillNameLabel->SetText(words.GetWords(display->get_Name()));
  if (noticeLabel) noticeLabel->SetText(words.GetWords(copyDetail->get_NoticeText()));
  if (!skillPicture) return;
  const std::string path = std::string(BattleArtPaths::SkillAnimPathPrefix) + display->get_AttackLib();
  const auto library = eng::Resources::Load<tk2dSpriteAnimation>(path);
  const auto clip = library ? library->GetClipById(library->GetClipIdByName(display->get_AttackAnim())) : nullptr;
  if (!clip) {
    eng::Debug::LogError("combined-skill prompt: no clip '" + display->get_AttackAnim() + "' in '" + path + "'");
    return;
  }
  // Index 24 needs at least 25 frames; a clip of 24 stops here, before the indexing below.
  if (clip->frames.size() <= static_cast<size_t>(kPictureFrame)) {
    eng::Debug::LogWarning("combined-skill prompt: clip '" + clip->name + "' has no frame " +
                           std::to_string(kPictureFrame) + "; the picture stays");
    return;
  }
  // The collection is taken from frame 0 and the sprite id from frame 24, which counts on both
  // frames using one collection.
  skillPicture->SetSprite(clip->frames.front().spriteCollection,
                          clip->frames[static_cast<size_t>(kPictureFrame)].spriteId);
}

void HeTiPromptUI::OnHeTiPromptUIPressed() {
  if (!battlePlayer) battlePlayer = BattlePlayer::Find();
  if (battlePlayer) battlePlayer->OnShowHetiPromptEnd();
  gameObject()->SetActive(false);
}
