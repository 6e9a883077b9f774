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

// A reader that follows the log gets each entry once, also after the kept history was cut.
TEST(DebugTest, EntriesSinceACountAreTheOnesWrittenAfterItWhileKept) {
  eng::Debug::SetEcho(false);
  eng::Debug::Clear();
  eng::Debug::Log("first");
  const size_t seen = eng::Debug::Written();
  eng::Debug::LogError("second");
  const auto since = eng::Debug::EntriesSince(seen);
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since[0].message, "second");
  EXPECT_EQ(since[0].type, eng::LogType::Error);
  for (int i = 0; i < 12000; ++i) eng::Debug::Log("line " + std::to_string(i));
  const size_t later = eng::Debug::Written();
  EXPECT_EQ(later, 12002u);
  eng::Debug::Log("last");
  const auto tail = eng::Debug::EntriesSince(later);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].message, "last");
  // What was dropped is not given again; what is kept of it comes from where the history starts.
  const auto cut = eng::Debug::EntriesSince(seen);
  EXPECT_EQ(cut.size(), eng::Debug::Entries().size());
  EXPECT_TRUE(eng::Debug::EntriesSince(eng::Debug::Written()).empty());
}

}  // namespace
