/*
 * Draws the formation before a fight and sends the request for it. Each enabling refits the
 * working battleArray to the team, draws the slots and skill texts and moves the stage guide on.
 * The start button checks the formation, then asks for a ranked or a stage fight, and a good reply
 * loads the battle scene. The state lives in Obj_MyselfPlayer; keepAssistOnDisable only carries
 * word from the reply to OnDisable that the window closes for the fight.
 */
#include "battle/screens/BattleBeforeController.h"

#include <string>

#include "core/roots/BoxManager.h"
#include "core/roots/CardLarge.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PVPPlayerInfo.h"
#include "player/TeamCards.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/StageGuideSteps.h"

namespace {

using UiEdits::ChildOf;

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

// Marks an empty position in battleArray and an empty place in teamCards; it is tested before a
// card is looked up by guid.
constexpr int64_t kEmpty = -1;
// Also stands in for the skill of a template without a card row, so SkillText handles both cases
// alike.
constexpr int32_t kNoSkill = -1;
constexpr int32_t kFirstRound = 1;
// "This card cannot be used here.", the server's refusal of such a side.
constexpr int32_t kCardNotUsablePopup = 7;

void SetLabel(const eng::Ref<eng::GameObject>& holder, const std::string& text) {
  if (auto label = holder ? holder->GetComponent<UILabel>() : eng::Ref<UILabel>()) label->SetText(text);
}

}  // namespace

void BattleBeforeController::Messages(eng::MessageTable<BattleBeforeController>& t) {
  t.On(std::string(kOnStartBattle), &BattleBeforeController::OnStartBattle);
  t.On(std::string(kbackToPreviousWindow), &BattleBeforeController::backToPreviousWindow);
  t.On(std::string(kFreshUI), &BattleBeforeController::FreshUI);
}

void BattleBeforeController::OnEnable() {
  uiRoot = MainUILogic::FindRoot("BattleBeforeController");
  FreshUI();
  StageGuideSteps::NextStep();
}

void BattleBeforeController::OnDisable() {
  // The flag covers a single closing: it is cleared here so that the next ordinary one drops the
  // assist card again.
  if (keepAssistOnDisable) {
    keepAssistOnDisable = false;
    return;
  }
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->isPVPMode || !me->curAssistFriend) return;
  // Only the working copy: the saved formation keeps the assist position for the next refit.
  for (auto& guid : me->battleArray) {
    if (guid == me->curAssistFriend->cardGuid) {
      guid = kEmpty;
      break;
    }
  }
}

void BattleBeforeController::FreshUI() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Must run before the slots are drawn, because they show the battleArray that this call refits.
  me->RefreshBattleArray();
  for (size_t i = 0; i < slotObjects.size(); ++i) FreshIcon(slotObjects[i], me->battleArray[i]);

  // The leader is the first card of the team, not the card at position 0, so moving cards in the
  // formation does not change the skill shown.
  const int64_t leaderId = me->teamCards[0];
  const auto leader = leaderId == kEmpty ? nullptr : me->GetUserCardByGUID(leaderId);
  if (!leader) {
    // Both skill texts stay as they were.
    eng::Debug::LogError("BattleBeforeController: the team has no leader card (" + std::to_string(leaderId) + ")");
    return;
  }
  if (leaderSkillLabel) {
    std::string text;
    if (!SkillText(leader->templateID, text))
      eng::Debug::Log("BattleBeforeController: the leader " + std::to_string(leader->templateID) + " has no skill");
    else if (text.empty())
      eng::Debug::Log("BattleBeforeController: the leader's skill has no text");
    leaderSkillLabel->SetText(text);
  }

  // An assist friend still stored during a ranked fight is not shown: the panel is hidden and its
  // text cleared.
  const bool assistShown = me->curAssistFriend && !me->isPVPMode;
  if (assistSkillPanel) assistSkillPanel->gameObject()->SetActive(assistShown);
  if (!assistSkillLabel) return;
  if (!assistShown) {
    assistSkillLabel->SetText("");
    return;
  }
  std::string text;
  // On failure text already holds kNoSkillText, so the label below never keeps the skill of an
  // earlier assist card.
  if (!SkillText(me->curAssistFriend->cardTemplateId, text))
    eng::Debug::LogError("BattleBeforeController: the assist card " +
                         std::to_string(me->curAssistFriend->cardTemplateId) + " has no leader skill");
  assistSkillLabel->SetText(text);
}

// A missing card row, a card without a skill and a missing skill row all give kNoSkillText and
// false. A row whose note yields no text still gives true, which lets FreshUI log the two cases
// apart.
bool BattleBeforeController::SkillText(int32_t templateId, std::string& text) {
  const auto* card = TableManager::GetCardByID(templateId);
  const int32_t skill = card ? card->get_SkillLeader() : kNoSkill;
  const auto* row = skill == kNoSkill ? nullptr : TableManager::GetLeaderskillByID(skill);
  if (!row) {
    text = std::string(kNoSkillText);
    return false;
  }
  text = LanguageManger::GetMe().GetWords(row->get_Note());
  return true;
}

void BattleBeforeController::FreshIcon(const eng::Ref<eng::GameObject>& slot, int64_t guid) {
  if (!slot) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  int32_t templateId = 0;
  int32_t level = 0;
  int32_t stars = 0;
  // An owned card is tried first; only a guid that is not owned is compared with the assist card,
  // whose data come from the friend's record.
  if (const auto card = guid == kEmpty ? nullptr : me->GetUserCardByGUID(guid)) {
    templateId = card->templateID;
    level = card->level;
    stars = card->star;
  } else if (me->curAssistFriend && guid != kEmpty && guid == me->curAssistFriend->cardGuid) {
    templateId = me->curAssistFriend->cardTemplateId;
    level = me->curAssistFriend->cardLevel;
    const auto* row = TableManager::GetCardByID(templateId);
    // An owned card carries its own star count, while the assist's count is read from its table
    // row, 0 without one.
    stars = row ? row->get_Star() : 0;
  } else {
    slot->SetActive(false);
    return;
  }
  slot->SetActive(true);
  if (auto picture = slot->GetComponent<CardLarge>()) picture->SetCardTemplateID(templateId);
  SetLabel(ChildOf(slot, LevelChild), std::to_string(level));
  const auto starsHolder = ChildOf(slot, StarsChild);
  // Slots are reused, so each star is switched on or off: a count of 3 shows Star1 to Star3 and
  // hides Star4 to Star7.
  for (size_t i = 0; i < StarChildren.size(); ++i)
    if (const auto star = ChildOf(starsHolder, StarChildren[i])) star->SetActive(stars >= static_cast<int32_t>(i + 1));
}

void BattleBeforeController::OnStartBattle() {
  auto& sender = card_net::NetworkSender::Instance();
  auto* me = Obj_MyselfPlayer::GetMe();
  // The reply comes later, when the window may be gone, so the lambda holds a reference and tests
  // it before the call.
  auto done = [self = eng::Ref<BattleBeforeController>(this)](bool ok) {
    if (self) self->OnAskBattleDataRet(ok);
  };
  // The server holds a side to the same rule: what it would refuse is not sent.
  const int64_t lent = !me->isPVPMode && me->curAssistFriend ? me->curAssistFriend->cardGuid : TeamCards::kEmpty;
  // The assist's guid is passed as lent only in a stage fight; in ranked mode the check is told of
  // no borrowed card.
  const auto fault = TeamCards::FormationFault(me->cardBagList, me->battleArray, me->teamCards, lent);
  if (fault != base::FightRule::Fault::None) {
    eng::Debug::LogError("BattleBeforeController: the formation holds " + std::string(base::FightRule::NameOf(fault)) +
                         "; the fight is not asked for");
    BoxManager::showMessageByID(kCardNotUsablePopup);
    return;
  }
  if (me->isPVPMode) {
    if (!me->curPvpEnemy) {
      eng::Debug::LogError("BattleBeforeController: no ranked opponent chosen; choose one on the ranked-fight screen");
      return;
    }
    sender.AskPVPBattleData(done, me->curPvpEnemy->guid, me->curPvpEnemy->name);
    return;
  }
  if (!me->curSubCopy) {
    eng::Debug::LogError("BattleBeforeController: no stage chosen; choose one on the stage list");
    return;
  }
  sender.AskBattleData(done, kFirstRound, me->curSubCopy->id);
}

void BattleBeforeController::OnAskBattleDataRet(bool ok) {
  // Refused or unanswered, there is no fight to play: the window stays with its pop-up.
  if (!ok) return;
  StageGuideSteps::NextStep();
  // Must be set before the scene is loaded: a closing without the flag would make OnDisable take
  // the assist card out of the formation just asked for.
  keepAssistOnDisable = true;
  const auto root = MainUILogic::Find("BattleBeforeController");
  if (root) root->LoadBattleUIScene();
}

void BattleBeforeController::backToPreviousWindow() {
  // Without a root there is no one to open the other window, so the press does nothing.
  if (!uiRoot) return;
  uiRoot->SendMessage(Obj_MyselfPlayer::GetMe()->isPVPMode ? MainUILogic::kOnPVPWindow
                                                           : MainUILogic::kOnSelectAssistWindow);
}

void BattleBeforeController::GuideBattleArray() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // With cards A to F and position 1 empty, A - C D E F becomes A E C D - F. A filled position 1
  // returns before anything is moved or saved, so a second call changes nothing.
  if (me->battleArray[1] != kEmpty) return;
  me->battleArray[1] = me->battleArray[4];
  me->battleArray[4] = kEmpty;
  me->SavebattleArray();
}

eng::Ref<eng::GameObject> BattleBeforeController::Child(std::string_view name) const {
  return ChildOf(gameObject(), name);
}

eng::Ref<eng::GameObject> BattleBeforeController::getGuideItem() const { return Child(StartButtonChild); }
// Points at position 4, the one GuideBattleArray takes its card from.
eng::Ref<eng::GameObject> BattleBeforeController::getGuideCard() const { return Child(PositionChildren[4]); }
eng::Ref<eng::GameObject> BattleBeforeController::getGuideRowPosition() const { return Child(GuideRowChild); }
eng::Ref<eng::GameObject> BattleBeforeController::getTeamBG2Position() const { return Child(TeamBG2Child); }
eng::Ref<eng::GameObject> BattleBeforeController::getTeamBG5Position() const { return Child(TeamBG5Child); }
