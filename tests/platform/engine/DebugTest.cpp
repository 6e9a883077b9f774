#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

// Below the echo level an entry is kept and counted but not echoed; each echoed line is flushed
// to the stream set, where a reader sees it at once. Counts include entries no longer kept.
TEST(DebugTest, EchoesFromItsLevelToItsStreamAndCountsAll) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  eng::Debug::Clear();
  eng::Debug::SetEcho(true);
  eng::Debug::SetEchoStream(stream);
  eng::Debug::SetEchoLevel(eng::LogType::Warning);
  for (int i = 0; i < 15000; ++i) eng::Debug::Log("reply dispatched");
  eng::Debug::LogWarning("look at this");
  eng::Debug::LogError("and this");
  std::rewind(stream);
  std::string echoed;
  for (int c; (c = std::fgetc(stream)) != EOF;) echoed += static_cast<char>(c);
  eng::Debug::SetEchoLevel(eng::LogType::Log);
  eng::Debug::SetEchoStream(stderr);
  eng::Debug::SetEcho(false);
  EXPECT_EQ(std::fclose(stream), 0);
  EXPECT_EQ(echoed, "warning: look at this\nerror: and this\n");
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Log), 15000u);
  EXPECT_LT(eng::Debug::Entries().size(), 15000u);
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Warning), 1u);
}

}  // namespace
