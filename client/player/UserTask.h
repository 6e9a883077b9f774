#pragma once
#include <cstdint>
#include <string>

namespace kelgame::message {
class PBTask;
}
namespace QvGame::Table {
class Tab_Quest;
}

// One task of the task list: the server's progress on it, completed from its Quest row.
class UserTask {
 public:
  // A finished task whose reward waits to be claimed.
  static constexpr int32_t kClaimableState = 1;

  std::string name;
  int32_t templetId = 0;
  int32_t process = 0;
  int32_t state = 0;
  int32_t questValue = 0;
  int32_t questType = 0;
  int32_t rewardGold = 0;
  int32_t rewardDollar = 0;
  int32_t rewardId = 0;
  int32_t rewardPower = 0;

  UserTask() = default;
  // quest is the Quest row of the task's Templet_id.
  UserTask(const kelgame::message::PBTask& task, const QvGame::Table::Tab_Quest& quest);
};
