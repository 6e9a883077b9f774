#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleRound.h"
#include "battle/TroopData.h"
#include "player/DropBag.h"
#include "protocol/messages/PBUserBagData.h"
#include "protocol/messages/PBUserBaseData.h"
#include "protocol/messages/PBUserCopyData.h"

namespace kelgame::message {
class DataBattle;
class SCBattleData;
class SCPVPBattleData;
}  // namespace kelgame::message

namespace Games::LogicObject {

// The replay model: one fight's log copied once from its reply, plus the records that came
// with it, kept unapplied until the fight is closed. The player model holds one and every new
// fight is written into it. Main thread only.
class BattleRoundData {
 public:
  TroopData troopData;
  BattleRound battleRound;
  std::vector<DropBag> dropList;
  kelgame::message::PBUserBaseData baseData;
  kelgame::message::PBUserBagData bagData;
  kelgame::message::PBUserCopyData copyData;
  // The fight's reply carried copyData; a fight restored at login has none.
  bool hasCopyData = false;
  bool isWin = false;
  int32_t addExp = 0;
  // Stage and fight number of a fight resumed at login.
  int32_t missionId = 0;
  int32_t roundCount = 0;
  // The result is still to be shown outside the battle scene.
  bool resultPending = false;
  // The content is a fight left unfinished, restored at login.
  bool isLastBattle = false;

  // A stage fight (and the stored tutorial fight).
  void SetBattleData(const kelgame::message::SCBattleData& msg);
  // A ranked fight: no assist friend is involved.
  void SetPVPBattleData(const kelgame::message::SCPVPBattleData& msg);
  // A fight left unfinished, sent inside the base record at login. Its own side becomes the
  // saved formation, its friend card's position the assist position.
  void SetLastBattleData(const kelgame::message::DataBattle& battle);
  // Empties the cards, turns and drops; the kept records and the flags stay.
  void ClearBattleData();

  // The first own member with that guid; enemy members are never returned.
  std::shared_ptr<TroopMember> FindCardByGUID(int64_t guid) const;
  int32_t GetStateBySlot(int32_t position) const;

 private:
  // What the stage and ranked replies share: the kept records, the flags and the log.
  template <class Reply>
  void ReadReply(const Reply& reply);
  void ReadDrops(const kelgame::message::DataBattle& battle);
  void ReadCards(const kelgame::message::DataBattle& battle, bool lastBattle);
  void ReadRounds(const kelgame::message::DataBattle& battle);
};

}  // namespace Games::LogicObject
