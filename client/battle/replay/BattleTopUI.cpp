/*
 * Keeps the top bar in step with the replay by polling: Update reads the player's battle flags,
 * then the BattlePlayer's phase, and sets visibility and texts again on every call. The drop
 * counters work the other way round: AddMoney, AddCard and AddItem are called from outside, add to
 * the running total and rewrite its label at once. A label that is not set is skipped, while its
 * total still counts.
 */
#include "battle/replay/BattleTopUI.h"

#include <string>

#include "battle/replay/BattlePlayer.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"

namespace {

using Phase = BattlePlayer::BattlePhase;

using UiEdits::SetShown;

void Write(const eng::Ref<UILabel>& label, int64_t value) {
  if (label) label->SetText(std::to_string(value));
}

}  // namespace

void BattleTopUI::Start() {
  battlePlayer = BattlePlayer::Find();
  Write(cardCountLabel, cardCount);
  Write(itemCountLabel, itemCount);
  Write(moneyCountLabel, moneyCount);
}

void BattleTopUI::AddMoney(int32_t n) {
  moneyCount += n;
  Write(moneyCountLabel, moneyCount);
}

void BattleTopUI::AddCard(int32_t n) {
  cardCount += n;
  eng::Debug::Log("Cards dropped: " + std::to_string(cardCount));
  Write(cardCountLabel, cardCount);
}

void BattleTopUI::AddItem(int32_t n) {
  itemCount += n;
  Write(itemCountLabel, itemCount);
}

void BattleTopUI::ShowRound(bool shown) {
  if (roundLabel) roundLabel->gameObject()->SetActive(shown);
  SetShown(roundCompanion, shown);
}

void BattleTopUI::ShowFight(bool shown) {
  if (fightLabel) fightLabel->gameObject()->SetActive(shown);
  SetShown(fightCompanion, shown);
}

void BattleTopUI::ShowFrame(bool shown) { SetShown(frameWidget, shown); }

void BattleTopUI::Update() {
  const auto* me = Games::CharacterLogic::Obj_MyselfPlayer::GetMe();
  // The guide flag is tested first, so it wins when the ranked flag is set as well.
  if (me->isGuideBattle) {
    SetShown(pvpGroup, false);
    ShowRound(false);
    ShowFight(false);
    ShowFrame(false);
    return;
  }
  if (me->isPVPBattle) {
    SetShown(stageGroup, false);
    SetShown(pvpGroup, true);
    if (pvpNamesLabel) pvpNamesLabel->SetText(me->accountName + std::string(PvpNameSeparator) + me->pvpEnemyName);
    ShowPhase(true);
    return;
  }
  SetShown(pvpGroup, false);
  ShowPhase(false);
}

void BattleTopUI::ShowPhase(bool ranked) {
  // Start looks the player up once; without one the rows stay as they are.
  if (!battlePlayer) return;
  switch (battlePlayer->battlePhase) {
    // Nothing is switched here, so the rows keep the state they had before.
    case Phase::InitScene: return;
    case Phase::TroopPrepare:
    case Phase::TroopForward:
    case Phase::MeetEnemy:
    case Phase::ShowWin:
    case Phase::BattleEnd:
      ShowRound(false);
      ShowFight(false);
      ShowFrame(false);
      return;
    case Phase::ShowTips:
      ShowRound(true);
      ShowFight(false);
      ShowFrame(true);
      if (roundLabel) roundLabel->SetText(std::string(TipsRoundText));
      return;
    case Phase::BattleRound:
    case Phase::ShowTrophy: {
      ShowRound(true);
      ShowFight(false);
      ShowFrame(true);
      // While a round plays it is the next one; once they are over, the number played.
      const int32_t shown =
          battlePlayer->battlePhase == Phase::BattleRound ? battlePlayer->turnIndex + 1 : battlePlayer->turnIndex;
      // With turnIndex 2, BattleRound shows "Round 3" and ShowTrophy "Round 2".
      if (roundLabel) roundLabel->SetText(std::string(RoundTextPrefix) + std::to_string(shown));
      return;
    }
    case Phase::WaitingCmd:
      ShowRound(false);
      ShowFight(!ranked);
      ShowFrame(!ranked);
      // A roundIndex of 2 reads "2 / 3". In a ranked fight the label was just hidden, so its text
      // is left alone.
      if (!ranked && fightLabel)
        fightLabel->SetText(std::to_string(battlePlayer->roundIndex) + std::string(FightTextSuffix));
      return;
  }
}
