/*
 * Fills a stage from its table row by id, or from a mission message, which leaves the row and
 * state untouched.
 */
#include "player/SubCopy.h"

#include "protocol/messages/MissionInfo.h"
#include "tables/TableManager.h"

namespace Games::LogicObject {

SubCopy::SubCopy(int32_t stageId)
    : copyDetailRow(QvGame::Table::TableManager::GetCopydetailByID(stageId)), id(stageId) {}

void SubCopy::SetData(const kelgame::message::MissionInfo& mission) {
  id = mission.BattleId();
  count = mission.Count();
}

}  // namespace Games::LogicObject
