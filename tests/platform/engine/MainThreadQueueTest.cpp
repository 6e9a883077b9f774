/*
 * Posts tasks from one or more threads and checks what each Drain runs, in which order and on
 * which thread. The queue is static and its tasks capture test locals by reference, so the fixture
 * resets it before and after each test; a task left over would use a dead stack frame.
 */
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Debug.h"

namespace {

using eng::MainThreadQueue;

class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::ResetForTests();
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
  }
  void TearDown() override { MainThreadQueue::ResetForTests(); }
};

TEST_F(MainThreadQueueTest, RunsInOrderAndDefersWhatIsPostedWhileDraining) {
  std::vector<int> ran;
  MainThreadQueue::Post([&] { ran.push_back(1); });
  MainThreadQueue::Post([&] {
    ran.push_back(2);
    MainThreadQueue::Post([&] { ran.push_back(4); });
  });
  MainThreadQueue::Post([&] { throw std::runtime_error("bad task"); });
  MainThreadQueue::Post([&] { ran.push_back(3); });

  // The count includes the task that throws, and that throw stops neither the loop nor task 3. The
  // task posted during the drain waits for the next one, which returns 1.
  EXPECT_EQ(MainThreadQueue::Drain(), 4u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Exception), 1u);
  EXPECT_EQ(MainThreadQueue::Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

TEST_F(MainThreadQueueTest, ResetDropsQueuedTasks) {
  bool ran = false;
  MainThreadQueue::Post([&] { ran = true; });
  MainThreadQueue::ResetForTests();
  EXPECT_EQ(MainThreadQueue::Drain(), 0u);
  EXPECT_FALSE(ran);
}

TEST_F(MainThreadQueueTest, TasksFromManyThreadsRunOnTheDrainingThreadInEachSendersOrder) {
  constexpr int kThreads = 4;
  constexpr int kTasks = 500;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched only by the draining thread
  int offThread = 0;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < kTasks; ++i)
        MainThreadQueue::Post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offThread;
          seen[t].push_back(i);
        });
    });
  // The sum reaches 4 × 500 = 2000 just when each task has run; a lost task would keep this loop
  // going.
  size_t total = 0;
  while (total < size_t{kThreads} * kTasks) total += MainThreadQueue::Drain();  // drains while others post
  for (auto& s : senders) s.join();

  EXPECT_EQ(MainThreadQueue::Drain(), 0u);
  EXPECT_EQ(offThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t{kTasks});
    // Order is promised within one sender, not between senders, so each list is checked by itself.
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

}  // namespace
