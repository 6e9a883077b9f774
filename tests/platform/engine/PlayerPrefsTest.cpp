#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Application.h"
#include "engine/Debug.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

namespace fs = std::filesystem;
using eng::PlayerPrefs;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    dataDir_ = root_ / "data";
    eng::Application::SetPersistentDataPath(dataDir_.string());
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
    PlayerPrefs::ResetForTests(false);
  }
  void TearDown() override {
    PlayerPrefs::ResetForTests();
    fs::remove_all(root_);
  }
  // A fresh process: nothing in memory, the file read again on first use.
  static void Restart() { PlayerPrefs::ResetForTests(false); }
  fs::path file() const { return dataDir_ / "prefs.txt"; }

  fs::path root_;
  fs::path dataDir_;
};

TEST_F(PlayerPrefsTest, ExistenceIsKeptApartFromValue) {
  PlayerPrefs::ResetForTests();
  EXPECT_FALSE(PlayerPrefs::HasKey("counter"));
  EXPECT_EQ(PlayerPrefs::GetInt("counter", -1), -1);

  PlayerPrefs::SetInt("counter", 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("counter"));
  EXPECT_EQ(PlayerPrefs::GetInt("counter", -1), 0);
  // Another type's getter answers its default; the key still exists.
  EXPECT_EQ(PlayerPrefs::GetString("counter", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetFloat("counter", 2.5f), 2.5f);

  PlayerPrefs::SetString("counter", "");
  EXPECT_TRUE(PlayerPrefs::HasKey("counter"));
  EXPECT_EQ(PlayerPrefs::GetInt("counter", 7), 7);
  PlayerPrefs::SetFloat("volume", 0.5f);
  EXPECT_EQ(PlayerPrefs::KeysForTests(), (std::vector<std::string>{"counter", "volume"}));

  PlayerPrefs::DeleteKey("counter");
  EXPECT_FALSE(PlayerPrefs::HasKey("counter"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::KeysForTests().empty());
}

TEST_F(PlayerPrefsTest, AwkwardKeysAndValuesSurviveARestart) {
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"", "empty key"},
      {"tab\tkey", "value\twith\ttabs"},
      {"line\nkey", "line\nbreaks\r\nand CR\r"},
      {"back\\slash", "\\n is not a line break \\"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
      {"utf8 \xE5\x8D\xA1\xE7\x89\x8C", "\xF0\x9F\x83\x8F joker"},
      {"empty", ""},
      {"i\tlooks\tlike a line", "s\tx\ty"},
  };
  for (const auto& [key, value] : strings) PlayerPrefs::SetString(key, value);
  PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
  PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
  PlayerPrefs::SetInt("zero", 0);
  const std::vector<float> floats = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  const auto keys = PlayerPrefs::KeysForTests();
  ASSERT_TRUE(PlayerPrefs::Save());  // also creates the missing data folder

  Restart();
  EXPECT_EQ(PlayerPrefs::KeysForTests(), keys);
  for (const auto& [key, value] : strings) EXPECT_EQ(PlayerPrefs::GetString(key, "absent"), value) << key;
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(PlayerPrefs::GetInt("zero", -1), 0);
  for (size_t i = 0; i < floats.size(); ++i) {
    const float read = PlayerPrefs::GetFloat("f" + std::to_string(i), 99.0f);
    EXPECT_EQ(read, floats[i]) << i;
    EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << i;
  }
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, UnsavedChangesAndMemoryOnlyModeLeaveTheFileAlone) {
  PlayerPrefs::SetInt("kept", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string saved = ReadFile(file());

  PlayerPrefs::SetInt("unsaved", 2);
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);

  PlayerPrefs::ResetForTests(true);
  EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
  PlayerPrefs::SetInt("memory", 3);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(ReadFile(file()), saved);
}

TEST_F(PlayerPrefsTest, CrashBeforeTheRenameKeepsThePreviousFileWhole) {
  PlayerPrefs::SetString("account", "first");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = ReadFile(file());

  std::string temporary;
  PlayerPrefs::SetCommitHookForTests([&](const std::string& path) {
    temporary = path;
    return false;  // the process dies here
  });
  PlayerPrefs::SetString("account", "second");
  PlayerPrefs::SetInt("extra", 5);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(ReadFile(file()), before);
  ASSERT_TRUE(fs::exists(temporary));  // the stray, fully written temporary file
  EXPECT_NE(ReadFile(temporary).find("second"), std::string::npos);

  Restart();  // also drops the hook
  EXPECT_EQ(PlayerPrefs::GetString("account"), "first");
  EXPECT_FALSE(PlayerPrefs::HasKey("extra"));

  PlayerPrefs::SetString("account", "third");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(fs::exists(temporary));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("account"), "third");
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideAndGivesEveryWholeEntry) {
  const std::string header = "cardclient-prefs 1 ";
  const std::string good = header + "3\ni\ta\t1\ns\tguest\t10001\ni\tz\t7\n";
  struct Case {
    const char* name;
    std::string content;  // a folder stands where the file should be when unreadable
    bool unreadable;
    std::vector<std::string> whole;
    const char* lost;
  };
  const std::vector<Case> cases = {
      {"cut inside a line", good.substr(0, good.size() - 2), false, {"a", "guest"}, "line 4 (key 'z'): cut short"},
      {"cut at a line end", good.substr(0, good.find("i\tz")), false, {"a", "guest"}, "1 of 3 entries missing"},
      {"garbage", "\x01\x02 not a preference file\nrandom words\n", false, {}, "line 1: unknown header"},
      {"empty", "", false, {}, "the file is empty"},
      {"unreadable", "", true, {}, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    if (c.unreadable)
      fs::create_directories(file() / "inside");
    else
      WriteFile(file(), c.content);
    const fs::path kept = dataDir_ / "prefs.damaged-1.txt";
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), c.whole);
    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    const std::string error = eng::Debug::Entries().back().message;
    EXPECT_NE(error.find(c.lost), std::string::npos) << error;
    EXPECT_NE(error.find(kept.string()), std::string::npos) << error;
    if (c.unreadable) {
      EXPECT_TRUE(fs::is_directory(kept / "inside"));
    } else {
      EXPECT_EQ(ReadFile(kept), c.content);
    }

    PlayerPrefs::SetInt("new", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    eng::Debug::Clear();
    Restart();
    std::vector<std::string> expected = c.whole;
    expected.push_back("new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(PlayerPrefs::KeysForTests(), expected);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
    if (!c.unreadable) {
      EXPECT_EQ(ReadFile(kept), c.content);
    }
  }
}

TEST_F(PlayerPrefsTest, EachFlawLosesOnlyItsOwnEntry) {
  const std::string header = "cardclient-prefs 1 ";
  const std::vector<std::pair<const char*, std::string>> flaws = {
      {"bad count", header + "x\ni\tok\t1\n"},
      {"unknown type", header + "2\nq\tkey\t1\ni\tok\t1\n"},
      {"missing field", header + "2\ni\tkey\ni\tok\t1\n"},
      {"bad integer", header + "2\ni\tkey\t12x\ni\tok\t1\n"},
      {"integer too large", header + "2\ni\tkey\t2147483648\ni\tok\t1\n"},
      {"bad float", header + "2\nf\tkey\tfast\ni\tok\t1\n"},
      {"bad escape", header + "2\ns\tkey\tend\\q\ni\tok\t1\n"},
      {"dangling escape", header + "2\ns\tkey\\\tx\ni\tok\t1\n"},
      {"repeated key, two values", header + "3\ni\tdup\t1\ni\tdup\t2\ni\tok\t1\n"},
      {"raw control byte", header + "2\ns\tkey\ta\rb\ni\tok\t1\n"},
  };
  fs::create_directories(dataDir_);
  int serial = 0;
  for (const auto& [name, content] : flaws) {
    SCOPED_TRACE(name);
    WriteFile(file(), content);
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), std::vector<std::string>{"ok"});
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    // Each damaged file gets a name of its own; the earlier ones stay as they were.
    EXPECT_EQ(ReadFile(dataDir_ / ("prefs.damaged-" + std::to_string(++serial) + ".txt")), content);
    // The salvaged entry is already back in a sound file.
    EXPECT_EQ(ReadFile(file()).rfind("cardclient-prefs 2 1\t", 0), 0u);
  }
  EXPECT_EQ(ReadFile(dataDir_ / "prefs.damaged-1.txt"), flaws[0].second);

  // A file written before entries carried checks reads whole.
  WriteFile(file(), header + "2\ni\ta\t-4\ns\tb\\tc\tx\\ny\n");
  eng::Debug::Clear();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), -4);
  EXPECT_EQ(PlayerPrefs::GetString("b\tc"), "x\ny");
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
  EXPECT_TRUE(fs::exists(file()));
}

// Damage a copied or half-written file meets, applied to a file the store wrote itself.
TEST_F(PlayerPrefsTest, DamagedBytesNeverReadAsAWrittenValue) {
  const std::string guestId = "10002";
  auto writeStore = [&](const std::string& guest) {
    Restart();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("account.name", "Ann");
    PlayerPrefs::SetString("guest", guest);
    PlayerPrefs::SetInt("music", 1);
    PlayerPrefs::SetFloat("volume", 0.5f);
    EXPECT_TRUE(PlayerPrefs::Save());
    return ReadFile(file());
  };
  const std::string otherGuestLine = [&] {
    const std::string other = writeStore("10003");
    const size_t at = other.find("s\tguest\t");
    return other.substr(at, other.find('\n', at) + 1 - at);
  }();
  const std::string sound = writeStore(guestId);
  auto flip = [](std::string text, size_t at) {
    text[at] ^= 0x01;
    return text;
  };
  const size_t valueAt = sound.find(guestId);
  const size_t countAt = std::string("cardclient-prefs 2 ").size();
  std::string crlf;
  for (char c : sound) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string nul = sound;
  nul.replace(valueAt, guestId.size(), std::string(guestId.size(), '\0'));

  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> salvaged;
    std::vector<std::string> lost;  // empty: the file is sound and stays in place
  };
  const std::vector<Case> cases = {
      {"cut mid-line",
       sound.substr(0, valueAt + 2),
       {"account.name"},
       {"line 3 (key 'guest'): cut short", "2 of 4 entries missing"}},
      {"CR LF line ends", crlf, {"account.name", "guest", "music", "volume"}, {}},
      {"flipped bytes in a key, a value and the count",
       flip(flip(flip(sound, sound.find("music")), valueAt + 3), countAt),
       {"account.name", "volume"},
       {"line 1: unknown header", "line 3 (key 'guest'): damaged", "line 4 (key 'lusic'): damaged"}},
      {"a repeated key with another value",
       sound + otherGuestLine,
       {"account.name", "music", "volume"},
       {"line 6 (key 'guest'): repeated with another value, both dropped", "more entries than the header counts"}},
      {"an unknown version: only checked entries are taken",
       "cardclient-prefs 9" + sound.substr(countAt - 1),
       {"account.name", "guest", "music", "volume"},
       {"line 1: unknown header"}},
      {"NUL bytes over a value", nul, {"account.name", "music", "volume"}, {"line 3 (key 'guest'): damaged"}},
      {"empty file", "", {}, {"the file is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    WriteFile(file(), c.content);
    const fs::path kept = dataDir_ / "prefs.damaged-1.txt";
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), c.salvaged);
    // The account id is the one written or none at all.
    if (PlayerPrefs::HasKey("guest")) {
      EXPECT_EQ(PlayerPrefs::GetString("guest"), guestId);
    }
    if (c.lost.empty()) {
      EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
      EXPECT_FALSE(fs::exists(kept));
      EXPECT_EQ(PlayerPrefs::GetString("account.name"), "Ann");
      continue;
    }
    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    const std::string error = eng::Debug::Entries().back().message;
    for (const std::string& lost : c.lost) EXPECT_NE(error.find(lost), std::string::npos) << lost << "\n" << error;
    EXPECT_EQ(ReadFile(kept), c.content);
    // The salvaged entries are already written back: a fresh start reads them without complaint.
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), c.salvaged);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
    EXPECT_FALSE(fs::exists(dataDir_ / "prefs.damaged-2.txt"));
  }
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndKeepsTheValues) {
  fs::create_directories(root_);
  WriteFile(dataDir_, "a file where the data folder should be");
  PlayerPrefs::SetInt("counter", 4);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("counter"), 4);
}

}  // namespace

#pragma GCC diagnostic pop
