// Replays the fuzz corpus through the reader, so the sanitizer build covers every seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzInput.h"

namespace {

// Has no expectation on the result of a seed; a crash, an escaping exception or a sanitizer report
// is what fails it.
TEST(FuzzCorpusTest, EverySeedReadsWithoutFault) {
  // ctest runs the tests from this source folder.
  const std::filesystem::path corpus = "fuzz/corpus";
  ASSERT_TRUE(std::filesystem::is_directory(corpus));
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    FuzzInput::Run(data.data(), data.size());
    ++seeds;
  }
  // An empty folder would skip the loop and pass without reading anything.
  EXPECT_GT(seeds, 0);
}

// The first byte of a seed picks the message class and the rest is its payload, so these named
// seeds must parse without an exception.
TEST(FuzzCorpusTest, ValidSeedsParseAsTheirClass) {
  for (const char* name : {"user-data", "battle", "gamble", "fixture-all-kinds", "fixture-unknown-fields"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::filesystem::path("fuzz/corpus") / name, std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops on a missing or empty file, which would leave no data[0] to read.
    ASSERT_FALSE(data.empty());
    auto message = FuzzInput::Pick(data[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_NO_THROW(message->ParseFrom(std::vector<uint8_t>(data.begin() + 1, data.end())));
  }
}

}  // namespace
