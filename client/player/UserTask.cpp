/*
 * Joins the server's progress on a task with the name, goal and rewards of its Quest row.
 */
#include "player/UserTask.h"

#include "protocol/messages/PBTask.h"
#include "tables/TableRows.h"

// The values are copied, so neither argument has to outlive the call.
UserTask::UserTask(const kelgame::message::PBTask& task, const QvGame::Table::Tab_Quest& quest)
    : name(quest.get_Name()),
      templetId(task.Templet_id()),
      process(task.Process()),
      state(task.State()),
      questValue(quest.get_QuestValue()),
      questType(quest.get_QuestType()),
      rewardGold(quest.get_RewardGold()),
      rewardDollar(quest.get_RewardDollar()),
      rewardId(quest.get_RewardID()),
      rewardPower(quest.get_RewardPower()) {}
