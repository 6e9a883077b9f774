/*
 * Checks the main run loop: the order in which posted tasks and timers run, what waits for a later
 * turn, posting from other threads, and what a reset drops. The loop is reached through a static
 * accessor and shared by the tests, so each one builds a World before touching it. The tests move
 * its clock by the seconds handed to Run, so due times do not depend on real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/test/World.h"
#include "ios/RunLoop.h"

namespace {

TEST(RunLoopTest, TimersFireInDueOrderWhenTheClockReachesThem) {
  eng::test::World world;
  ios::RunLoop& loop = ios::RunLoop::Main();
  std::vector<std::string> fired;
  loop.ScheduleTimer(2, [&] { fired.push_back("b"); });
  loop.ScheduleTimer(1, [&] { fired.push_back("a1"); });
  loop.ScheduleTimer(1, [&] { fired.push_back("a2"); });
  const auto cancelled = loop.ScheduleTimer(1.5, [&] { fired.push_back("never"); });
  loop.CancelTimer(cancelled);
  loop.CancelTimer(999);
  // Stops just short of the first due time. The next Run(5) passes 1 and 2 and ends at 0.999 + 5 =
  // 5.999.
  loop.Run(0.999);
  EXPECT_TRUE(fired.empty());
  loop.Run(5);
  EXPECT_EQ(fired, (std::vector<std::string>{"a1", "a2", "b"}));
  EXPECT_DOUBLE_EQ(loop.Now(), 5.999);
  EXPECT_EQ(loop.PendingTimers(), 0u);
}

TEST(RunLoopTest, WorkAddedDuringATurnWaitsForTheNextAndThrowsAreContained) {
  eng::test::World world;
  world.AllowErrors();
  ios::RunLoop& loop = ios::RunLoop::Main();
  std::vector<std::string> ran;
  loop.Post([&] {
    ran.push_back("task");
    loop.Post([&] { ran.push_back("posted by a task"); });
    loop.ScheduleTimer(0, [&] { ran.push_back("timer by a task"); });
  });
  loop.Post([] { throw std::runtime_error("boom"); });
  loop.ScheduleTimer(0, [&] {
    ran.push_back("timer");
    loop.ScheduleTimer(0, [&] { ran.push_back("timer by a timer"); });
  });
  loop.Run(0);
  // A turn runs the tasks queued at its start and then the timers due, so a task's new timer still
  // makes this turn, while a task's new task and a timer's new timer wait for the next.
  EXPECT_EQ(ran, (std::vector<std::string>{"task", "timer", "timer by a task"}));
  loop.Run(0);
  EXPECT_EQ(ran.back(), "timer by a timer");
  EXPECT_EQ(ran.size(), 5u);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Exception, "boom"), 1u);
}

TEST(RunLoopTest, TasksPostedFromOtherThreadsRunOnTheLoopInPostingOrderPerThread) {
  eng::test::World world;
  ios::RunLoop& loop = ios::RunLoop::Main();
  std::vector<int> seen[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) loop.Post([&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& t : threads) t.join();
  // After the joins all 400 tasks are queued, so one turn has to run them all.
  loop.Run(0);
  for (auto& s : seen) {
    ASSERT_EQ(s.size(), 200u);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  }
}

TEST(RunLoopTest, AnEngineResetDropsTasksAndTimersAndRewindsTheClock) {
  // Declared outside the inner scope because the dropped callbacks refer to it and the second
  // World must show that neither ran.
  bool ran = false;
  {
    eng::test::World world;
    ios::RunLoop::Main().Run(3);
    ios::RunLoop::Main().Post([&] { ran = true; });
    ios::RunLoop::Main().ScheduleTimer(1, [&] { ran = true; });
  }
  eng::test::World world;
  EXPECT_EQ(ios::RunLoop::Main().Now(), 0);
  ios::RunLoop::Main().Run(10);
  EXPECT_FALSE(ran);
}

}  // namespace
