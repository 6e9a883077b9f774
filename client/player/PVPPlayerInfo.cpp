/*
 * Copies one opponent field by field out of its protocol message, so the entry no longer depends
 * on the message once it is built.
 */
#include "player/PVPPlayerInfo.h"

#include "protocol/messages/PVPUserBaseData.h"

namespace Games::LogicObject {

PVPPlayerInfo::PVPPlayerInfo(const kelgame::message::PVPUserBaseData& info)
    : name(info.Name()),
      guid(info.NGuid()),
      templateId(info.NTempleID()),
      level(info.NLevel()),
      fight(info.NFight()),
      rank(info.NRank()),
      skillLevel(info.Skill_level()),
      attTimes(info.Add_quality_att()),
      hpTimes(info.Add_quality_hp()) {}

}  // namespace Games::LogicObject
