/*
 * Builds a chapter from its table row or a server record and derives its state from its stages.
 */
#include "player/MainCopy.h"

#include "protocol/messages/CopyInfo.h"
#include "tables/TableManager.h"

namespace Games::LogicObject {

namespace {
constexpr int kStageSlots = QvGame::Table::Tab_Copy::kSubcopyLength;
}

MainCopy::MainCopy(int32_t id) : copyRow(QvGame::Table::TableManager::GetCopyByID(id)), copyId(id) {
  if (copyRow == nullptr) return;
  for (int i = 0; i < kStageSlots; ++i) {
    const int32_t stageId = copyRow->GetSubcopybyIndex(i);
    // An index of -1 is an unused slot; later slots are still read.
    if (stageId != -1) subCopyList.push_back(std::make_shared<SubCopy>(stageId));
  }
}

void MainCopy::SetData(const kelgame::message::CopyInfo& info) {
  copyId = info.CopyId();
  startRestTime = info.Start_rest_time();
  closeRestTime = info.Close_rest_time();
  // Stages are appended, so call this on a chapter that has none yet.
  for (const auto& mission : info.subcopysList()) {
    auto stage = std::make_shared<SubCopy>();
    stage->SetData(mission);
    subCopyList.push_back(std::move(stage));
  }
}

void MainCopy::UpdateState() {
  if (copyRow != nullptr && copyRow->GetCopyTypebyIndex(0) == 0) {
    // For this copy type a stage's state follows from its count: 2 once positive, else 0.
    for (auto& stage : subCopyList) stage->state = stage->count > 0 ? 2 : 0;
  }
  for (const auto& stage : subCopyList) {
    if (stage->state == 1) {
      state = 1;
      return;
    }
  }
  // With no stage at state 1, the last stage decides.
  state = subCopyList.empty() ? 0 : subCopyList.back()->state;
}

}  // namespace Games::LogicObject
