#pragma once
#include <cstdint>

#include "tables/TableRows.h"

namespace kelgame::message {
class MissionInfo;
}

namespace Games::LogicObject {

// One stage of a chapter: its table row (none when built from server state) and progress.
class SubCopy {
 public:
  const QvGame::Table::Tab_Copydetail* copyDetailRow = nullptr;
  int32_t id = -1;
  int32_t count = 0;
  int32_t state = 0;  // 0 not cleared, 1 open, 2 cleared

  SubCopy() = default;
  explicit SubCopy(int32_t stageId);

  void SetData(const kelgame::message::MissionInfo& mission);
};

}  // namespace Games::LogicObject
