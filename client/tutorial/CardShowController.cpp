/*
 * Shows the details of the card picked in the tutorial and turns the player's answer into a new
 * user. OnEnable takes the template id from GuideManager and Fill writes the table data into the
 * window. The confirm, start and skip handlers record in startGuide which way to go, then send the
 * same id through OnCreateNewUser. The reply reads startGuide and either loads the main scene or
 * first reports the skip. asked_ and created_ hold the progress of that exchange, and handlers
 * test them through Busy before changing anything.
 */
#include "tutorial/CardShowController.h"

#include <string>

#include "core/PlayerPrefsX.h"
#include "core/SceneNames.h"
#include "core/roots/AtlasManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserCardItem.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/CardChooseController.h"
#include "tutorial/GuideManager.h"

using QvGame::Table::TableManager;

namespace {

using UiEdits::SetText;

}  // namespace

void CardShowController::Messages(eng::MessageTable<CardShowController>& t) {
  t.On("OnConfrimSelected", &CardShowController::OnConfrimSelected);
  t.On("backToPreviousWindow", &CardShowController::backToPreviousWindow);
}

void CardShowController::Start() {
  const auto root = eng::GameObject::Find(CoreScenes::LoginRootName);
  loginLogic = root ? root->GetComponent<LoginLogic>() : eng::Ref<LoginLogic>();
}

// Runs on each enabling, so a window opened again shows the latest choice. A negative id counts as
// no choice and leaves the window as it was, while 0 is looked up like any other id.
void CardShowController::OnEnable() {
  const int32_t templateId = GuideManager::get_Instance()->selectedTempletID();
  if (templateId >= 0) Fill(templateId);
}

void CardShowController::Fill(int32_t templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  const auto* appearance = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  // Both rows are checked before the first label is written, so a failed lookup never leaves the
  // window half filled.
  if (!appearance) {
    eng::Debug::LogError("CardShowController: card " + std::to_string(templateId) +
                         " has no Card or Appearance row; nothing to present");
    return;
  }
  const auto& words = LanguageManger::GetMe();
  SetText(nameLabel, words.GetWords(appearance->get_Name()));
  SetText(attackLabel, std::to_string(card->get_AttackBase()));
  SetText(hpLabel, std::to_string(card->get_HpBase()));
  if (picture) AtlasManager::get_Instance()->SetBodyName(picture, appearance->get_BodyIcon());

  // The position in this array selects the label pair, so its order must match skillNameLabels and
  // skillDescribeLabels. A skill without a display row is passed over without shifting the ones
  // after it.
  const std::array<int32_t, 3> skills{card->get_SkillComm(), card->get_SkillVol(), card->get_SkillComb()};
  for (size_t i = 0; i < skills.size(); ++i) {
    const auto* skill = TableManager::GetSkillByID(skills[i]);
    const auto* display = skill ? TableManager::GetSkillDisplayByID(skill->get_Effect()) : nullptr;
    if (!display) continue;
    SetText(skillNameLabels[i], words.GetWords(display->get_Name()));
    SetText(skillDescribeLabels[i], words.GetWords(display->get_Describe()));
  }
  if (const auto* leader = TableManager::GetLeaderskillByID(card->get_SkillLeader())) {
    SetText(leaderNameLabel, words.GetWords(leader->get_Name()));
    SetText(leaderNoteLabel, words.GetWords(leader->get_Note()));
  }
  const int32_t element = card->get_Element();
  const auto& icons = Games::LogicObject::UserCardItem::attributeIconNames;
  // The sign is tested before the cast, because a negative element would turn into a huge unsigned
  // index. An element outside the icon list leaves the sprite unchanged.
  if (elementSprite && element >= 0 && static_cast<size_t>(element) < icons.size())
    elementSprite->SetSpriteName(icons[static_cast<size_t>(element)]);

  if (starContainer) {
    const auto stars = starContainer->transform();
    for (int32_t i = 0; i < stars->childCount(); ++i) {
      const auto place = stars->GetChild(i)->gameObject();
      // With Star 3 and HighStarDisplay 5, children 0 to 2 get the full sprite, 3 and 4 the high
      // one, and the rest are switched off. A full star wins where both conditions hold.
      const bool full = i < card->get_Star();
      const bool high = !full && i < card->get_HighStarDisplay();
      place->SetActive(full || high);
      if (const auto sprite = place->GetComponent<UISprite>(); sprite && (full || high))
        sprite->SetSpriteName(std::string(full ? kFullStarSprite : kHighStarSprite));
    }
  }
  SetText(leadershipLabel, std::to_string(card->get_LeaderBase()));
  SetText(levelLabel, std::to_string(card->get_LevelBase()));
}

bool CardShowController::Busy() const { return created_ || asked_; }

void CardShowController::OnConfrimSelected() {
  // Tested before the count, so repeated presses are not counted as further confirmations.
  if (Busy()) return;
  PlayerPrefsX::CountUsage(kConfirmedUsage);
  startGuide = true;
  OnCreateNewUser(GuideManager::get_Instance()->selectedTempletID());
}

void CardShowController::StartGuide(eng::Ref<eng::GameObject>) {
  if (Busy()) return;
  startGuide = true;
  OnCreateNewUser(GuideManager::get_Instance()->selectedTempletID());
}

void CardShowController::SkipGuide(eng::Ref<eng::GameObject>) {
  // The guard must come before startGuide is written: a skip pressed while a start request is in
  // flight would otherwise change the branch its reply takes.
  if (Busy()) return;
  startGuide = false;
  OnCreateNewUser(GuideManager::get_Instance()->selectedTempletID());
}

void CardShowController::OnCreateNewUser(int32_t templateId) {
  if (Busy()) return;
  // Set before sending, so that a failure reported from inside the call could still clear it and
  // allow another try.
  asked_ = true;
  card_net::NetworkSender::Instance().createNewUser(
      [self = eng::Ref<CardShowController>(this)](bool ok) {
        if (self) self->OnCreateNewUserDone(ok);
      },
      std::string(CardChooseController::kPlaceholderName), templateId);
}

void CardShowController::OnCreateNewUserDone(bool ok) {
  // Unanswered, the player's data asked for again says whether the player was made.
  if (!ok && Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->cardBagList.empty()) {
    asked_ = false;
    return;
  }
  created_ = true;
  if (startGuide) {
    GuideManager::get_Instance()->FinishedStep(GuideManager::GUIDE_CHOOSE);
    GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
    return;
  }
  // The scene load waits in the callback, so created_ keeps the buttons inert until then.
  card_net::NetworkSender::Instance().guideFinishStep(
      [self = eng::Ref<CardShowController>(this)](bool ok) {
        if (self) self->OnFinishGuideCardChooseDone(ok);
      },
      GuideManager::GUIDE_SKIP);
}

// The result is ignored on purpose of flow: the player is already created and Busy stays true, so
// holding back the scene after a failed report would leave no button to go on with.
void CardShowController::OnFinishGuideCardChooseDone(bool) {
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
}

void CardShowController::backToPreviousWindow() {
  PlayerPrefsX::CountUsage(kBackUsage);
  if (loginLogic) loginLogic->backToPreviousWindow();
}
