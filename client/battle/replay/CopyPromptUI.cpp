/*
 * Fills and shows the stage prompt, marks it as seen, and returns control to BattlePlayer at the
 * tap. Show keeps the side in isFront, and OnScreenTouched hands it to OnCopyPromptEnd, which
 * picks the next step from it.
 */
#include "battle/replay/CopyPromptUI.h"

#include <string>

#include "battle/replay/BattlePlayer.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/LanguageManger.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"

using QvGame::Table::TableManager;

void CopyPromptUI::Messages(eng::MessageTable<CopyPromptUI>& t) {
  t.On(std::string(OnScreenTouchedMessage), &CopyPromptUI::OnScreenTouched);
}

void CopyPromptUI::Start() {
  if (!battlePlayer) battlePlayer = BattlePlayer::Find();
}

void CopyPromptUI::Show(int32_t id, bool front, int32_t card) {
  // Shown before the table lookups: a missing row costs only its picture or text, and the prompt
  // can still be tapped away.
  gameObject()->SetActive(true);
  isFront = front;
  const auto* cardRow = TableManager::GetCardByID(card);
  // The picture and name hang on two lookups, card to appearance; a miss in either ends in the
  // same error line.
  const auto* look = cardRow ? TableManager::GetAppearanceByID(cardRow->get_Appearance()) : nullptr;
  if (look) {
    if (portrait) AtlasManager::get_Instance()->SetBodyName(portrait, look->get_BodyIcon());
    if (nameLabel) nameLabel->SetText(LanguageManger::GetMe().GetWords(look->get_Name()));
  } else {
    eng::Debug::LogError("stage prompt: card " + std::to_string(card) + " has no appearance");
  }
  if (const auto* stage = TableManager::GetCopydetailByID(id)) {
    if (textLabel)
      textLabel->SetText(LanguageManger::GetMe().GetWords(front ? stage->get_FontText() : stage->get_BackText()));
  } else {
    eng::Debug::LogError("stage prompt: stage " + std::to_string(id) + " has no row");
  }
  const int64_t account = Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->accountID;
  // Written on showing, not on the tap, so a prompt left untapped counts as seen too.
  eng::PlayerPrefs::SetInt(
      front ? BattlePlayer::FrontPromptShownKey(account, id) : BattlePlayer::BackPromptShownKey(account, id), 1);
}

void CopyPromptUI::OnScreenTouched() {
  gameObject()->SetActive(false);
  // Looked up again in case no player has been found yet.
  if (!battlePlayer) battlePlayer = BattlePlayer::Find();
  if (battlePlayer) battlePlayer->OnCopyPromptEnd(isFront);
}
