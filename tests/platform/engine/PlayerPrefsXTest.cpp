/*
 * Checks that string arrays written through PlayerPrefsX read back unchanged, and that an absent
 * key, an int value or a malformed string reads as an empty array. The fixture resets PlayerPrefs
 * before and after each test. It also clears the log, because the tests count errors: none for a
 * good round trip or an absent key, exactly one for a malformed string.
 */
#include "engine/PlayerPrefsX.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

using eng::PlayerPrefs;
using eng::PlayerPrefsX;
using Array = std::vector<std::string>;

class PlayerPrefsXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::ResetForTests();
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
  }
  void TearDown() override { PlayerPrefs::ResetForTests(); }
};

TEST_F(PlayerPrefsXTest, AwkwardArraysReadBackAsWritten) {
  // The explicit length 10 keeps the text after the embedded nul, where a plain literal would end
  // at "nul".
  const std::vector<Array> arrays = {
      {},
      {""},
      {"", "", ""},
      {"1001", "", "1003"},
      {"a:b", "3:x", "0:", ":", "12"},
      {"comma,separated", "semi;colon", "pipe|", "tab\tline\nbreak"},
      {std::string("nul\0inside", 10), "\xE5\x8D\xA1 utf8"},
      {std::string(1000, 'x')},
  };
  for (const auto& array : arrays) {
    PlayerPrefsX::SetStringArray("ProtectedCards", array);
    EXPECT_EQ(PlayerPrefsX::GetStringArray("ProtectedCards"), array);
  }
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
}

TEST_F(PlayerPrefsXTest, AbsentOrUnreadableReadsEmpty) {
  EXPECT_TRUE(PlayerPrefsX::GetStringArray("absent").empty());
  PlayerPrefs::SetInt("number", 3);
  EXPECT_TRUE(PlayerPrefsX::GetStringArray("number").empty());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);

  for (const char* stored : {"garbage", "2:1:a", "1:5:ab", "1:1:ab", "99999999999999999999999:", "-1:", "1:x:"}) {
    // Clearing inside the loop makes the count below belong to this string alone.
    eng::Debug::Clear();
    PlayerPrefs::SetString("bad", stored);
    EXPECT_TRUE(PlayerPrefsX::GetStringArray("bad").empty()) << stored;
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u) << stored;
  }
}

}  // namespace
