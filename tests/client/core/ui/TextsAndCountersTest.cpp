/*
 * Checks table texts looked up by id, button-press counters kept in the player preferences, the
 * log helpers and an event that throws. All but the event test open a CoreUiWorld first, because
 * the calls after it go through static state: the LanguageManger singleton, PlayerPrefs and the
 * Debug entries. Expected log lines are announced before the call that writes them.
 */
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <stdexcept>
#include <string>

#include "CoreUiWorld.h"
#include "core/LogModule.h"
#include "core/PlayerPrefsX.h"
#include "core/card_GameEvent.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/Utils.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

TEST(TextsTest, WordsByIdInTheCurrentLanguage) {
  CoreUiWorld world;
  world.WriteTable("Language", "7\tzhong\tseven\n");
  auto& words = LanguageManger::GetMe();
  EXPECT_EQ(words.GetWords(7), "zhong");
  EXPECT_EQ(words.GetWords(8), "");
  words.SetLangType(LanguageType::English);
  EXPECT_EQ(words.GetWords(7), "seven");
  // A language with no column in the row gives an empty text, the same answer as an unknown id.
  words.SetLangType(static_cast<LanguageType>(5));
  EXPECT_EQ(words.GetWords(7), "");
}

TEST(TextsTest, NonPositiveIdsNeverReadTheTable) {
  CoreUiWorld world;
  // The row is one column short, so reading the table logs an error. Ids 0 and -5 are asked before
  // that error is announced, since they must return without a read.
  world.WriteTable("Language", "7\tonly one column\n");
  EXPECT_EQ(LanguageManger::GetMe().GetWords(0), "");
  EXPECT_EQ(LanguageManger::GetMe().GetWords(-5), "");
  // Reading it finds the bad updated copy, names it, and reads the built-in one (without id 7).
  world.ExpectLog(eng::LogType::Error, "the updated copy");
  EXPECT_EQ(LanguageManger::GetMe().GetWords(7), "");
}

TEST(CountersTest, PressesCountUpFromOne) {
  CoreUiWorld world;
  const std::string key = PlayerPrefsX::ButtonStatKeyOf(42);
  EXPECT_FALSE(eng::PlayerPrefs::HasKey(key));
  for (int press = 1; press <= 5; ++press) {
    PlayerPrefsX::StatisticsIncrease(key);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(key), press);
  }
  EXPECT_FALSE(eng::PlayerPrefs::HasKey(PlayerPrefsX::ButtonStatKeyOf(43)));
  // From the largest int the next press wraps to -2147483648, written as -2147483647 - 1 because
  // 2147483648 does not fit an int.
  eng::PlayerPrefs::SetInt(key, 2147483647);
  PlayerPrefsX::StatisticsIncrease(key);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(key), -2147483647 - 1);
  // Five counted presses and the wrapping one; SetInt itself adds no line with the key.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, key), 6u);
}

TEST(LogModuleTest, FormatsButWritesNothing) {
  CoreUiWorld world;
  eng::Debug::Clear();
  const std::array<std::string, 1> args{"tables"};
  // With no arguments at all the result is empty, not the bare pattern; with some, a missing {1}
  // stays as written.
  EXPECT_EQ(LogModule::ErrorLog("loading {0}", {}), "");
  EXPECT_EQ(LogModule::ErrorLog("loading {0}", args), "loading tables");
  EXPECT_EQ(LogModule::WarningLog("{0} {1}", args), "tables {1}");
  LogModule::DebugLog("plain");
  LogModule::WriteLog("x", LogModule::LOG_TYPE::Error, true);
  LogModule::Log("warned", "", eng::LogType::Warning);
  LogModule::Log("failed", "", eng::LogType::Error);
  EXPECT_TRUE(eng::Debug::Entries().empty());
  // Of the three kinds passed to Log, just this one becomes an entry; ShowTip adds the second.
  LogModule::Log("plain line", "", eng::LogType::Log);
  Utils::ShowTip("tip");
  ASSERT_EQ(eng::Debug::Entries().size(), 2u);
  EXPECT_EQ(eng::Debug::Entries()[0].message, "plain line");
  EXPECT_EQ(eng::Debug::Entries()[1].type, eng::LogType::Log);
}

// Nothing raises the event; firing it anyway fails loudly rather than doing nothing.
TEST(GameEventTest, FiringIsNotImplemented) {
  card_GameEvent event;
  EXPECT_THROW(event.fireEvent(std::any(1), std::any(std::string("args"))), std::logic_error);
}

}  // namespace
