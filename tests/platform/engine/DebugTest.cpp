#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(DebugTest, KeepsWholeEntriesFromManyThreads) {
  eng::Debug::SetEcho(false);
  eng::Debug::Clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) eng::Debug::LogWarning("thread " + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Warning), 400u);
  for (const auto& e : eng::Debug::Entries()) EXPECT_EQ(e.message.rfind("thread ", 0), 0u);
}

}  // namespace
