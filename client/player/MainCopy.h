#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/SubCopy.h"
#include "tables/TableRows.h"

namespace kelgame::message {
class CopyInfo;
}

namespace Games::LogicObject {

// One chapter: its stages in the order of its Copy row, and the server's opening times.
class MainCopy {
 public:
  std::vector<std::shared_ptr<SubCopy>> subCopyList;
  const QvGame::Table::Tab_Copy* copyRow = nullptr;
  int32_t copyId = -1;
  int32_t startRestTime = -1;
  int32_t closeRestTime = -1;
  int32_t state = 0;
  // The chapter's place in the list a chapter screen built last (its item's name); -1 before.
  int32_t listIndex = -1;

  MainCopy() = default;
  // A chapter id without a Copy row gives a chapter without stages.
  explicit MainCopy(int32_t id);

  void SetData(const kelgame::message::CopyInfo& info);
  void UpdateState();
};

}  // namespace Games::LogicObject
