/*
 * Turns a fight's log from a stage reply, a ranked reply or the login record into the model that
 * the replay reads. The two replies share one template path, while a resumed fight has its own
 * entry point, which also rebuilds the saved formation and, if needed, the assist friend. On
 * either way the old lists are emptied first, because the readers for drops, cards and rounds only
 * append. Experience and drops are stored here, not applied to the player.
 */
#include "battle/BattleRoundData.h"

#include <string>

#include "base/FightRule.h"
#include "engine/Debug.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/messages/BattleCard.h"
#include "protocol/messages/DataAction.h"
#include "protocol/messages/DataBattle.h"
#include "protocol/messages/DataBuffInfo.h"
#include "protocol/messages/DataRound.h"
#include "protocol/messages/DataSingleAction.h"
#include "protocol/messages/DropBag.h"
#include "protocol/messages/SCBattleData.h"
#include "protocol/messages/SCPVPBattleData.h"

namespace Games::LogicObject {

namespace {

using eng::Debug;
using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

// Positions run over both sides: 0 to 5 belong to the player and 6 to 11 to the enemy, so one
// comparison tells the sides apart.
constexpr int32_t kOwnPositions = 6;
constexpr int32_t kPositions = 12;

// Copies the log's values one for one. The hetiIdx field is set only for an attacker whose record
// carries it; otherwise it keeps the default of StepAction, as it does for each target.
StepAction ReadAction(const msg::DataSingleAction& action, bool attacker) {
  StepAction step;
  step.cardIdx = action.Card_idx();
  step.skillId = action.Skillid();
  step.attValue = action.Att_value();
  step.attType = action.Att_type();
  step.beCrit = action.BeCrit() != 0;
  step.curHp = action.Cur_hp();
  for (const auto& buff : action.buffInfoList()) step.buffInfos.emplace_back(buff.Buf_id(), buff.Buf_value());
  if (attacker && action.HasHeti_idx()) step.hetiIdx = action.Heti_idx();
  Debug::Log(std::string(attacker ? "Attack" : "Hit") + ": card " + std::to_string(step.cardIdx) + ", skill " +
             std::to_string(step.skillId) + ", value " + std::to_string(step.attValue) + ", hp " +
             std::to_string(step.curHp));
  return step;
}

}  // namespace

// Works for both reply types through accessors of the same names. The template can stay in the
// source file because both setters that instantiate it are defined here.
template <class Reply>
void BattleRoundData::ReadReply(const Reply& reply) {
  const msg::DataBattle& battle = reply.Battle();
  ClearBattleData();
  baseData = reply.BaseData();
  bagData = reply.BagData();
  copyData = reply.CopyData();
  hasCopyData = reply.HasCopyData();
  if (!hasCopyData) Obj_MyselfPlayer::LogMissingCopyRecord("Fight data");
  // The object is reused from fight to fight, so the flags of an earlier resumed fight have to be
  // reset here.
  isLastBattle = false;
  resultPending = false;
  isWin = battle.Win_idx() == 0;
  ReadDrops(battle);
  addExp = battle.Add_exp();
  ReadCards(battle, false);
  ReadRounds(battle);
}

// The friendship points go to the assist friend already chosen; without one they are dropped, as
// this path creates none.
void BattleRoundData::SetBattleData(const msg::SCBattleData& reply) {
  const msg::DataBattle& battle = reply.Battle();
  Debug::Log("Stage fight: stage " + std::to_string(battle.MissionID()) + ", fight " +
             std::to_string(battle.Round_count()) + ", winner " + std::to_string(battle.Win_idx()));
  ReadReply(reply);
  if (const auto& friendCard = Obj_MyselfPlayer::GetMe()->curAssistFriend) {
    friendCard->friendshipNum = battle.GetFriendPoint();
  }
}

void BattleRoundData::SetPVPBattleData(const msg::SCPVPBattleData& reply) {
  Debug::Log("Ranked fight received");
  ReadReply(reply);
}

void BattleRoundData::SetLastBattleData(const msg::DataBattle& battle) {
  // Resumed at fight 0 the next fight asked for would begin the stage again; past the last, the
  // stage would close after the fight it shows.
  if (battle.Round_count() < 1 || battle.Round_count() > base::FightRule::kFightsPerStage) {
    Debug::LogError("Unfinished fight of stage " + std::to_string(battle.MissionID()) + " not resumed: its fight " +
                    std::to_string(battle.Round_count()) + " is not one of the stage's fights 1 to " +
                    std::to_string(base::FightRule::kFightsPerStage));
    // This return comes before anything is emptied, so the previous fight's cards and rounds stay
    // in place and only the flag changes.
    isLastBattle = false;
    return;
  }
  Debug::Log("Unfinished fight restored: stage " + std::to_string(battle.MissionID()) + ", fight " +
             std::to_string(battle.Round_count()));
  ClearBattleData();
  // The login record brings no base, bag or copy records; baseData and bagData keep what they
  // held, and this flag marks copyData as absent.
  hasCopyData = false;
  // The stage id is the low half of the 64-bit field.
  missionId = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(battle.MissionID())));
  roundCount = battle.Round_count();
  resultPending = false;
  isLastBattle = true;
  isWin = battle.Win_idx() == 0;
  ReadDrops(battle);
  addExp = battle.Add_exp();
  auto* me = Obj_MyselfPlayer::GetMe();
  // An assist friend already set is kept. This has to come before ReadCards, which only completes
  // an existing friend with the guid and template of its card.
  if (!me->curAssistFriend) {
    auto assist = std::make_shared<AssistFriend>();
    assist->guid = static_cast<int64_t>(battle.Friendguid());
    assist->name = battle.Friendname();
    assist->level = battle.Friendlevel();
    assist->cardLevel = battle.FriendCardLev();
    assist->friendshipNum = battle.GetFriendPoint();
    assist->isMyFriend = battle.IsFriend() == 0;
    me->curAssistFriend = std::move(assist);
  }
  ReadCards(battle, true);
  ReadRounds(battle);
  me->SetBattleBeforeDate();
}

void BattleRoundData::ClearBattleData() {
  troopData.selfMembers.clear();
  troopData.otherMembers.clear();
  battleRound.turns.clear();
  dropList.clear();
}

std::shared_ptr<TroopMember> BattleRoundData::FindCardByGUID(int64_t guid) const {
  for (const auto& member : troopData.selfMembers) {
    if (member->cardGuid == guid) return member;
  }
  return nullptr;
}

int32_t BattleRoundData::GetStateBySlot(int32_t position) const { return troopData.GetStateBySlot(position); }

void BattleRoundData::ReadDrops(const msg::DataBattle& battle) {
  for (const auto& drop : battle.dropsList()) dropList.emplace_back(drop.Type(), drop.Value());
}

// Builds a member for each logged card, then sorts it to a side by position. For a resumed fight
// the own cards also go into the player's battleArray: a card at position 4 with guid 900 gives
// battleArray[4] = 900.
void BattleRoundData::ReadCards(const msg::DataBattle& battle, bool lastBattle) {
  auto* me = Obj_MyselfPlayer::GetMe();
  // A resumed fight's own side is the formation it was asked for with, the assist's card among
  // it: the next fight of the stage must be asked for with the same cards on the same positions
  // as the field shows them, whatever formation the device kept (a new server address clears it
  // at login). Saved, so that the refit of the bag that follows keeps it.
  if (lastBattle) {
    // Cleared first so that positions without a card in the log stay at -1 and no assist position
    // survives from an older formation.
    me->battleArray.fill(-1);
    me->assistIndex = -1;
  }
  for (const auto& card : battle.userCardList()) {
    const auto guid = static_cast<int64_t>(card.Cardguid());
    auto member = std::make_shared<TroopMember>(card.Place_idx(), card.CardID(), guid);
    member->state = card.State();
    member->initHp = card.Init_hp();
    member->commSkillId = card.CommSkillId();
    member->volSkillId = card.VolSkillId();
    member->combSkillId = card.CombSkillId();
    // The record is always written; an empty one carries no drop.
    if (card.HasBag() && (card.Bag().HasType() || card.Bag().HasValue())) {
      member->dropBag = DropBag(card.Bag().Type(), card.Bag().Value());
    }
    Debug::Log("Fight card: position " + std::to_string(member->placeIdx) + ", template " +
               std::to_string(member->cardId) + ", guid " + std::to_string(guid));
    // A card without a slot on the field would be written outside the slot arrays later.
    if (card.Place_idx() < 0 || card.Place_idx() >= kPositions) {
      Debug::LogError("Fight card " + std::to_string(guid) + " skipped: position " + std::to_string(card.Place_idx()) +
                      " is outside 0.." + std::to_string(kPositions - 1));
      continue;
    }
    const bool own = card.Place_idx() < kOwnPositions;
    if (lastBattle && own) {
      me->battleArray[static_cast<size_t>(card.Place_idx())] = guid;
      // When no own card bears the mark, assistIndex stays -1.
      if (card.Isfriend() == 1) {
        me->assistIndex = card.Place_idx();
        if (me->curAssistFriend) {
          me->curAssistFriend->cardGuid = guid;
          me->curAssistFriend->cardTemplateId = card.CardID();
        }
      }
    }
    (own ? troopData.selfMembers : troopData.otherMembers).push_back(std::move(member));
  }
  if (lastBattle) me->SavebattleArray();
}

// Each logged round becomes one turn and each action one step, with the order kept at both levels.
// A round without actions still yields a turn, so indexes in turns match those of the log.
void BattleRoundData::ReadRounds(const msg::DataBattle& battle) {
  for (const auto& round : battle.roundsList()) {
    BattleTurn turn;
    for (const auto& action : round.actionsList()) {
      BattleStep step;
      for (const auto& attack : action.attacker_actionsList()) step.attackActions.push_back(ReadAction(attack, true));
      for (const auto& hit : action.be_attacker_actionsList()) step.beAttackActions.push_back(ReadAction(hit, false));
      turn.steps.push_back(std::move(step));
    }
    battleRound.turns.push_back(std::move(turn));
  }
}

}  // namespace Games::LogicObject
