// Replays the kept corpora of the readers of outside input, so the sanitizer build covers every
// seed and every earlier finding.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ReplyFuzzInput.h"
#include "fuzz/ServerListFuzzInput.h"
#include "fuzz/TableFuzzInput.h"
#include "fuzz/UpdaterFuzzInput.h"

namespace {

TEST(FuzzCorporaTest, EveryKeptInputRunsWithoutFault) {
  struct Corpus {
    const char* folder;
    void (*run)(const uint8_t*, size_t);
  } corpora[] = {
      {"fuzz/corpus-reply", &ReplyFuzzInput::Run},
      {"fuzz/corpus-table", &TableFuzzInput::Run},
      {"fuzz/corpus-server-list", &ServerListFuzzInput::Run},
      {"fuzz/corpus-updater-header", &UpdaterFuzzInput::RunReplyHeader},
      {"fuzz/corpus-updater-version", &UpdaterFuzzInput::RunVersionFile},
  };
  // ctest runs the tests from the messages test folder.
  for (const Corpus& corpus : corpora) {
    SCOPED_TRACE(corpus.folder);
    ASSERT_TRUE(std::filesystem::is_directory(corpus.folder));
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus.folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      corpus.run(data.data(), data.size());
      ++inputs;
    }
    EXPECT_GT(inputs, 0);
  }
}

}  // namespace
