/*
 * Checks the lines that Orvek_log writes to update.log: whole when two loggers write at once, cut
 * at the buffer size, and with arguments kept as plain data.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "OrvekResUpdate/Orvek_log.h"
#include "TestFiles.h"

namespace {

// getline drops the line breaks, and the one at the end of the file adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(OrvekLog, TwoThreadsLoggingAtOnceGiveWholeLines) {
  TempDir dir;
  orvek::Orvek_log a(dir.path());
  // The trailing slash must lead to the same update.log, so two separate objects compete for one
  // file.
  orvek::Orvek_log b(dir.path() + "/");
  const std::string as(700, 'a');
  const std::string bs(900, 'b');
  std::thread ta([&] {
    for (int i = 0; i < 200; ++i) a.log("UPDATE: %s %d", as.c_str(), i);
  });
  std::thread tb([&] {
    for (int i = 0; i < 200; ++i) b.log("INFO: %s %d", bs.c_str(), i);
  });
  ta.join();
  tb.join();
  auto lines = Lines(ReadFile(dir.path() + "/update.log"));
  ASSERT_EQ(lines.size(), 400u);
  int countA = 0, countB = 0;
  for (const auto& line : lines) {
    // Compares from the start through the blank after the run of letters, so text from the other
    // thread inside the run is noticed.
    if (line.rfind("UPDATE: " + as + " ", 0) == 0) {
      ++countA;
    } else if (line.rfind("INFO: " + bs + " ", 0) == 0) {
      ++countB;
    } else {
      ADD_FAILURE() << "mixed line: " << line.substr(0, 40);
    }
  }
  EXPECT_EQ(countA, 200);
  EXPECT_EQ(countB, 200);
}

TEST(OrvekLog, CutsLongMessagesAndKeepsPercentSignsOfArguments) {
  TempDir dir;
  orvek::Orvek_log log(dir.path());
  std::string huge(5000, 'h');
  log.log("%s", huge.c_str());
  log.log("url:%s", "http://x/%d%s%n");
  log.log(nullptr);
  auto lines = Lines(ReadFile(dir.path() + "/update.log"));
  // Three calls give two lines, because a null format writes nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(orvek::Orvek_log::kBufferSize - 1, 'h'));
  EXPECT_EQ(lines[1], "url:http://x/%d%s%n");
}

}  // namespace
