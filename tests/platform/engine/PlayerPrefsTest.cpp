/*
 * Exercises a key-value store that keeps its entries in memory and writes them to a text file with
 * one checked line per entry. Tests set values, save, drop the memory with Restart() and read
 * again, or they put damaged files in place first and compare what is salvaged, what is logged and
 * which copy is set aside. Later tests add a second file for chosen keys and check which of the
 * two files wins. The file is read at the first use after a restart, so anything put on disk must
 * be there before that.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "base/SafeFileCalls.h"
#include "engine/Application.h"
#include "engine/Debug.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace {

namespace fs = std::filesystem;
using eng::PlayerPrefs;

// Binary mode keeps CR, LF and NUL bytes as they are, since files are compared byte for byte. A
// missing file gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole content; the stream closes at the end of the statement, so the store can read
// the file at once. A missing folder makes the write fail silently, so tests create the folder
// first.
void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Gives the oldest error still kept in the log, or an empty string if there is none. After damage
// this is the report of the damaged file, which comes before the one about doubt.
std::string FirstError() {
  for (const eng::LogEntry& entry : eng::Debug::Entries()) {
    if (entry.type == eng::LogType::Error) return entry.message;
  }
  return {};
}

// Gives each test a folder of its own and a store that works on files. The log is cleared too,
// since many tests count its errors.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that go on at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // Named but not created: a save has to make this folder itself, and one test puts a plain file
    // in its place.
    dataDir_ = root_ / "data";
    eng::Application::SetPersistentDataPath(dataDir_.string());
    eng::Debug::SetEcho(false);
    eng::Debug::Clear();
    // With false the store works on its files; with true, as one test below sets it, it keeps
    // everything in memory and leaves the files alone.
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

  // Zero and the empty string are stored values, not signs of absence, so they must win over the
  // caller's default.
  PlayerPrefs::SetInt("counter", 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("counter"));
  EXPECT_EQ(PlayerPrefs::GetInt("counter", -1), 0);
  // Another type's getter answers its default; the key still exists.
  EXPECT_EQ(PlayerPrefs::GetString("counter", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetFloat("counter", 2.5f), 2.5f);

  // A key has one value of one type: setting a string replaces the integer, and GetInt answers its
  // default from then on.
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
  // These contain what a line-based file with tabs between fields must escape: tabs, line ends,
  // backslashes and NUL bytes, in keys as well as values. The lengths 7 and 3 are given because a
  // string built from a bare literal would stop at the NUL.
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
  // Values that careless printing would change: 0.1 needs enough digits, -0.0 its sign, 1e-45 is
  // the smallest positive float and 3.4028235e38 the largest finite one.
  const std::vector<float> floats = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  // Kept out of the list because NaN equals nothing, itself included, so the loop's EXPECT_EQ
  // would fail.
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
    // -0.0 == 0.0 is true, so a lost sign would pass the line above; the sign bit shows it.
    EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << i;
  }
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
}

// A line of the store's file with its check, as the store writes one.
std::string CheckedLine(const std::string& body) {
  // CRC-32 worked out bit by bit: start with all ones, use the reflected polynomial and invert at
  // the end. It covers the type, key and value with the tabs between them, but not the tab before
  // the check.
  uint32_t crc = 0xFFFFFFFFu;
  // Unsigned, because a negative char would widen with its upper bits set and spoil the sum for
  // bytes from 0x80 up.
  for (const unsigned char byte : body) {
    crc ^= byte;
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied just when that bit is set, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // Eight hex digits and the closing NUL.
  char check[9];
  std::snprintf(check, sizeof check, "%08x", ~crc);
  return body + "\t" + check + "\n";
}

// A newer build's entry types: each line kept as it was read, in the main file and in the second
// copy, through saves of other changes and a restart; a Get of one answers the default, and only
// a Set replaces it.
TEST_F(PlayerPrefsTest, AnEntryOfANewerTypeIsWrittenBackAsItWasRead) {
  const std::vector<std::string> newer = {CheckedLine("b\tflag\t1"), CheckedLine("i64\tbig\t9000000000"),
                                          CheckedLine("list\tcards\t1001,1002\\t3")};
  fs::create_directories(dataDir_);
  const auto files = [&](const std::string& serial) {
    // The header holds the format version 3, the entry count 4 (music and the three newer lines)
    // and the number of the save. Both files get 7, so they count as copies of one save.
    std::string text = CheckedLine("cardclient-prefs 3 4 " + serial) + CheckedLine("i\tmusic\t1");
    for (const std::string& line : newer) text += line;
    return text;
  };
  WriteFile(file(), files("7"));
  WriteFile(dataDir_ / "prefs.kept.txt", files("7"));

  // The key exists, as HasKey shows, but its type is not one a getter can read, so the default
  // comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("big", "default"), "default");
  EXPECT_TRUE(PlayerPrefs::HasKey("cards"));
  // Changes an unrelated entry so that both files really are written again.
  PlayerPrefs::SetInt("music", 0);
  ASSERT_TRUE(PlayerPrefs::Save());
  for (const fs::path& written : {file(), dataDir_ / "prefs.kept.txt"}) {
    const std::string text = ReadFile(written);
    // Searches for the complete line with its check and line end, so a value rewritten in another
    // form would not be found.
    for (const std::string& line : newer) EXPECT_NE(text.find(line), std::string::npos) << written << ": " << line;
  }
  // An unknown type whose check is right is no damage: nothing is reported and no file is set
  // aside.
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u) << FirstError();
  EXPECT_FALSE(fs::exists(dataDir_ / "prefs.damaged-1.txt"));

  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 0);
  // An ordinary Set takes over the key together with its type, and a delete removes it; the
  // untouched third line must still be there as it was read.
  PlayerPrefs::SetInt("flag", 5);
  PlayerPrefs::DeleteKey("big");
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("flag"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_NE(ReadFile(file()).find(newer[2]), std::string::npos);
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u) << FirstError();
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
  // Saving in memory-only mode reports success although nothing is written, so callers need no
  // special case.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(ReadFile(file()), saved);
}

TEST_F(PlayerPrefsTest, CrashBeforeTheRenameKeepsThePreviousFileWhole) {
  PlayerPrefs::SetString("account", "first");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = ReadFile(file());

  std::string temporary;
  // The hook gets the path of the temporary file once that is fully written and before it replaces
  // the real one. Returning false stops the save there, as a crash at that moment would.
  PlayerPrefs::SetCommitHookForTests([&](const std::string& path) {
    temporary = path;
    return false;  // the process dies here
  });
  PlayerPrefs::SetString("account", "second");
  PlayerPrefs::SetInt("extra", 5);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(ReadFile(file()), before);
  // The hook was called and its file left behind, so the new value exists on disk but not under
  // the name a start reads.
  ASSERT_TRUE(fs::exists(temporary));  // the stray, fully written temporary file
  EXPECT_NE(ReadFile(temporary).find("second"), std::string::npos);

  Restart();  // also drops the hook
  EXPECT_EQ(PlayerPrefs::GetString("account"), "first");
  EXPECT_FALSE(PlayerPrefs::HasKey("extra"));

  // A stray temporary file does not get in the way: the next save goes through and leaves none
  // behind.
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
    // A folder with something in it cannot be read as a file, yet it can be renamed, so it too is
    // set aside with its content.
    if (c.unreadable)
      fs::create_directories(file() / "inside");
    else
      WriteFile(file(), c.content);
    const fs::path kept = dataDir_ / "prefs.damaged-1.txt";
    eng::Debug::Clear();
    Restart();
    // The first use after the restart: this call reads the file, salvages it and reports the
    // damage.
    EXPECT_EQ(PlayerPrefs::KeysForTests(), c.whole);
    // The damage, and the doubt: no second copy vouches for what was lost.
    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);
    const std::string error = FirstError();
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
    // The second start finds a sound file, so the same damage is not reported again, and the copy
    // set aside stays as it was.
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
  // Each file ends with a sound entry "ok" that must survive whatever precedes it. 2147483648 is
  // one more than the largest 32-bit integer and is refused, not wrapped. Of a key with two values
  // neither is kept, since nothing tells which is right. The unknown type is a flaw here because
  // these version 1 lines carry no check to show that they are whole.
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
    // The folder is not emptied between cases, so the copies set aside pile up under the numbers 1
    // to 10.
    WriteFile(file(), content);
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), std::vector<std::string>{"ok"});
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);
    // Each damaged file gets a name of its own; the earlier ones stay as they were.
    EXPECT_EQ(ReadFile(dataDir_ / ("prefs.damaged-" + std::to_string(++serial) + ".txt")), content);
    // The salvaged entry is already back in a sound file.
    EXPECT_EQ(ReadFile(file()).rfind("cardclient-prefs 3 1 ", 0), 0u);
  }
  // Nine more damaged files have come since, and none took the first one's name.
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
  // Takes the whole guest line, with its check and line end, from a store that held 10003. Added
  // to another file it passes its own check, so just the repeated key can reveal it.
  const std::string otherGuestLine = [&] {
    const std::string other = writeStore("10003");
    const size_t at = other.find("s\tguest\t");
    return other.substr(at, other.find('\n', at) + 1 - at);
  }();
  const std::string sound = writeStore(guestId);
  // Changes the lowest bit of one byte: 'm' becomes 'l', which turns "music" into "lusic", and a
  // count of '4' becomes '5'.
  auto flip = [](std::string text, size_t at) {
    text[at] ^= 0x01;
    return text;
  };
  const size_t valueAt = sound.find(guestId);
  // The position of the entry count, right after the version and a space.
  const size_t countAt = std::string("cardclient-prefs 3 ").size();
  std::string crlf;
  for (char c : sound) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string nul = sound;
  // Same length as before, so the following lines stay where they were, as when a disk block comes
  // back zeroed.
  nul.replace(valueAt, guestId.size(), std::string(guestId.size(), '\0'));

  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> salvaged;
    std::vector<std::string> lost;  // empty: the file is sound and stays in place
  };
  // The first cut leaves "10" of "10002", which without a check would read as a believable but
  // wrong id. For the unknown version, the text from the space before the count is kept and just
  // the 3 turns into a 9; its entries still pass their own checks and are taken.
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
    // Other line ends are no damage: everything reads, nothing is reported and no copy is set
    // aside.
    if (c.lost.empty()) {
      EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
      EXPECT_FALSE(fs::exists(kept));
      EXPECT_EQ(PlayerPrefs::GetString("account.name"), "Ann");
      continue;
    }
    // The damage, and the doubt: no second copy vouches for what was lost.
    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);
    const std::string error = FirstError();
    for (const std::string& lost : c.lost) EXPECT_NE(error.find(lost), std::string::npos) << lost << "\n" << error;
    EXPECT_EQ(ReadFile(kept), c.content);
    // The salvaged entries are already written back: a fresh start reads them without complaint.
    eng::Debug::Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::KeysForTests(), c.salvaged);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
    // A second copy here would mean that the rewritten file had itself been taken for damaged.
    EXPECT_FALSE(fs::exists(dataDir_ / "prefs.damaged-2.txt"));
  }
}

// The disk takes no more: every write fails as a full disk's does.
base::SafeFileCalls DiskFull() {
  // Starts from the real calls and replaces just write, so opening, renaming and deleting still
  // work and the failure comes at the write itself.
  base::SafeFileCalls calls = base::SafeFileCalls::System();
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  return calls;
}

TEST_F(PlayerPrefsTest, AFailedSaveNamesWhatFailedAndTheNextSaveWritesTheValues) {
  const fs::path keptFile = dataDir_ / "prefs.kept.txt";
  struct Case {
    const char* name;
    std::function<void()> block;    // puts the obstacle in place
    std::function<void()> unblock;  // lets the save through
    std::string named;              // what the error names
  };
  // The replaced calls hold for the whole process, so they must be put back or later saves would
  // fail too.
  const auto systemCalls = [] { base::SetSafeFileCallsForTests(base::SafeFileCalls::System()); };
  // One obstacle for each stage of a save: making the folder, writing the temporary file,
  // replacing the main file and replacing the kept one. Each message must name the path that stood
  // in the way.
  const std::vector<Case> cases = {
      {"the data folder is a file",
       [&] {
         fs::create_directories(root_);
         WriteFile(dataDir_, "a file where the data folder should be");
       },
       [&] { fs::remove(dataDir_); }, "cannot create the folder " + dataDir_.string()},
      {"the disk is full", [] { base::SetSafeFileCallsForTests(DiskFull()); }, systemCalls,
       "cannot write the temporary file " + file().string() + ".tmp"},
      {"the file cannot be replaced", [&] { fs::create_directories(file() / "inside"); },
       [&] { fs::remove_all(file()); }, "cannot replace " + file().string() + " with " + file().string() + ".tmp"},
      {"the kept file cannot be replaced", [&] { fs::create_directories(keptFile / "inside"); },
       [&] { fs::remove_all(keptFile); },
       "cannot replace " + keptFile.string() + " with " + keptFile.string() + ".tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the root and not just the data folder, because the first case puts a plain file where
    // that folder belongs.
    fs::remove_all(root_);
    Restart();
    eng::Debug::Clear();
    PlayerPrefs::KeepSecondCopy({"guest"});
    PlayerPrefs::SetString("guest", "10001");
    c.block();
    EXPECT_FALSE(PlayerPrefs::Save());
    // If either of the two files fails, the save has failed and the key counts as unsaved, also in
    // the last case, where the kept file is the one that cannot be replaced.
    EXPECT_FALSE(PlayerPrefs::Saved("guest"));
    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    const std::string error = eng::Debug::Entries().back().message;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    // Tried again at every save, the frame loop's too, but told once.
    EXPECT_FALSE(PlayerPrefs::SaveIfChanged());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    // A failed save loses nothing in memory; the value is still there to be written later.
    EXPECT_EQ(PlayerPrefs::GetString("guest"), "10001");

    c.unblock();
    // The change is still pending, so this call writes it without another Set.
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
    EXPECT_TRUE(PlayerPrefs::Saved("guest"));
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
    // With the main file deleted, the value can come just from the second copy, which proves that
    // the save wrote both.
    fs::remove(file());  // the kept file alone holds the guest too
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("guest"), "10001");
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
  }
}

// A folder where either file's temporary copy goes, or a copy a crash left there, stops no save.
TEST_F(PlayerPrefsTest, SomethingWhereATemporaryFileGoesStopsNoSave) {
  const fs::path keptFile = dataDir_ / "prefs.kept.txt";
  // A folder with content cannot be opened as a file, so the save has to find another name for its
  // temporary copy.
  fs::create_directories(file().string() + ".tmp/inside");
  fs::create_directories(keptFile.string() + ".tmp/inside");
  WriteFile(file().string() + ".tmp.1", "left by a crash");
  PlayerPrefs::KeepSecondCopy({"guest"});
  PlayerPrefs::SetString("guest", "10001");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u);
  // The leftover is cleaned up by the save, not kept beside the new files.
  EXPECT_FALSE(fs::exists(file().string() + ".tmp.1"));
  for (const fs::path& alone : {file(), keptFile}) {
    SCOPED_TRACE(alone);
    // Both texts are read before one file is removed, because a start may write the missing file
    // again; the two files are then put back for the other turn.
    const std::string main = ReadFile(file()), kept = ReadFile(keptFile);
    fs::remove(alone == file() ? keptFile : file());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("guest"), "10001");
    WriteFile(file(), main);
    WriteFile(keptFile, kept);
  }
}

// The store's two files as a save left them, for putting back later.
struct Files {
  // The file with all entries; the other one holds the entries of the keys named to
  // KeepSecondCopy.
  std::string main;
  std::string kept;
};

// Adds what tests of the two-file store need: saving guests, taking and restoring both files, and
// starting as the game does. "guest" and "name" are kept twice while "music" is in the main file
// alone.
class KeptKeysTest : public PlayerPrefsTest {
 protected:
  // A fresh store on disk with the guest and a name kept, after one save per guest value.
  Files SaveGuests(const std::vector<std::string>& guests, bool withName = true) {
    fs::remove_all(dataDir_);
    Restart();
    PlayerPrefs::KeepSecondCopy({"guest", "name"});
    PlayerPrefs::SetInt("music", 1);
    if (withName) PlayerPrefs::SetString("name", "Ann");
    // One save for each value, so the files on disk end up holding the last one.
    for (const std::string& guest : guests) {
      PlayerPrefs::SetString("guest", guest);
      EXPECT_TRUE(PlayerPrefs::Save());
    }
    return Current();
  }
  Files Current() const { return {ReadFile(file()), ReadFile(keptFile())}; }
  void Put(const Files& files) const {
    WriteFile(file(), files.main);
    WriteFile(keptFile(), files.kept);
  }
  fs::path keptFile() const { return dataDir_ / "prefs.kept.txt"; }
  // A fresh start that registers the kept keys after its first read, as the game does.
  static void Start() {
    eng::Debug::Clear();
    Restart();
    // Forces the main file to be read before the kept keys are named, so the store has to bring in
    // the second copy after its entries are already loaded.
    PlayerPrefs::GetInt("music");
    PlayerPrefs::KeepSecondCopy({"guest", "name"});
  }
};

TEST_F(KeptKeysTest, TheNewerWholeCopyHoldsAndDoubtIsToldOnce) {
  struct Case {
    const char* name;
    std::function<void()> arrange;  // leaves the two files as the start finds them
    std::string guest;              // empty: no guest
    bool hasName;
    size_t errors;
    bool doubt;
  };
  const std::vector<Case> cases = {
      {"killed before the main file is replaced",
       [&] {
         SaveGuests({"1"});
         // Refuses the first temporary file, so neither real file changes and the old guest 1
         // holds, with nothing to report.
         PlayerPrefs::SetCommitHookForTests([](const std::string&) { return false; });
         PlayerPrefs::SetString("guest", "2");
         EXPECT_FALSE(PlayerPrefs::Save());
       },
       "1", true, 0, false},
      {"killed between the two files",
       [&] {
         SaveGuests({"1"});
         // Lets the main file through and stops at the kept one. The main file is then one save
         // ahead, and its guest 2 wins over the kept 1.
         PlayerPrefs::SetCommitHookForTests(
             [&](const std::string& temporary) { return temporary.find("prefs.kept.txt") == std::string::npos; });
         PlayerPrefs::SetString("guest", "2");
         EXPECT_FALSE(PlayerPrefs::Save());
       },
       "2", true, 0, false},
      {"the main file cut in the guest's line",
       [&] {
         const Files files = SaveGuests({"1"});
         // With a one-digit count and save number the header line takes 32 bytes, and "s\tguest\t"
         // takes the next 8, so the cut falls right before the value. The kept file supplies both
         // keys: one error, no doubt.
         Put({files.main.substr(0, 40), files.kept});
       },
       "1", true, 1, false},
      {"the main file gone",
       [&] {
         SaveGuests({"1"});
         // A missing main file is not reported as damage; the kept file restores guest and name.
         fs::remove(file());
       },
       "1", true, 0, false},
      {"the kept file damaged",
       [&] {
         // The check does not match the header, so the kept file counts as damaged. The main file
         // is whole, so no key is in doubt.
         Put({SaveGuests({"1"}).main, "cardclient-prefs 3 2 1\tdeadbeef\n"});
       },
       "1", true, 1, false},
      {"an older main file beside a newer kept one, whose name was deleted",
       [&] {
         const Files older = SaveGuests({"1"});
         // The main file put back below still has the name. The newer kept file lacks it, and that
         // absence counts as a deletion, so the name must not return.
         PlayerPrefs::DeleteKey("name");
         PlayerPrefs::SetString("guest", "2");
         EXPECT_TRUE(PlayerPrefs::Save());
         Put({older.main, Current().kept});
       },
       "2", false, 0, false},
      {"both files cut",
       [&] {
         const Files files = SaveGuests({"1"});
         // Three bytes less damages the last line, which is the name's in both files. The guest's
         // line survives. The three errors are one for each file and one for the doubt about the
         // name.
         Put({files.main.substr(0, files.main.size() - 3), files.kept.substr(0, files.kept.size() - 3)});
       },
       "1", false, 3, true},
      {"two whole copies of one save that disagree",
       [&] {
         // Made first, because each SaveGuests starts by deleting the folder. Both stores have
         // made one save, so nothing says which is newer; the main file's 1 is used and the doubt
         // is reported.
         const std::string otherKept = SaveGuests({"9"}).kept;
         Put({SaveGuests({"1"}).main, otherKept});
       },
       "1", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Start();
    EXPECT_EQ(PlayerPrefs::GetString("guest"), c.guest);
    EXPECT_EQ(PlayerPrefs::HasKey("name"), c.hasName);
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), c.errors);
    // Taking the answer also clears it, so the caller is told once; the next call returns false.
    EXPECT_EQ(PlayerPrefs::TakeKeptKeysInDoubt(), c.doubt);
    EXPECT_FALSE(PlayerPrefs::TakeKeptKeysInDoubt());
    // Both files are whole again, copies of one save: either alone gives the same.
    ASSERT_TRUE(PlayerPrefs::SaveIfChanged());
    const Files repaired = Current();
    // Each file is tried without the other, so a repair that reached just one of them would fail
    // here.
    for (const fs::path& alone : {file(), keptFile()}) {
      Put(repaired);
      fs::remove(alone == file() ? keptFile() : file());
      Start();
      EXPECT_EQ(PlayerPrefs::GetString("guest"), c.guest) << alone;
      EXPECT_EQ(PlayerPrefs::HasKey("name"), c.hasName) << alone;
      EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 0u) << alone;
      EXPECT_FALSE(PlayerPrefs::TakeKeptKeysInDoubt()) << alone;
    }
  }
}

// With both copies damaged, each gives the lines it still holds: a key read from either is sure,
// one lost from both is in doubt, and the game asks only about the keys it must be sure of.
TEST_F(KeptKeysTest, OnlyAKeyLostFromBothDamagedCopiesIsInDoubt) {
  const Files files = SaveGuests({"1"});
  // Looks for the key between its two tabs, so a value with the same text is not mistaken for it,
  // then goes back to the start of that line.
  const auto lineOf = [](const std::string& text, const std::string& key) {
    const size_t start = text.find("\t" + key + "\t");
    return start == std::string::npos ? start : text.rfind('\n', start) + 1;
  };
  const auto damaged = [&](std::string text, const std::string& key) {
    // Three bytes in, past the type, the tab and the key's first letter: "guest" becomes "gtest".
    // The check no longer fits, and the line cannot be tied to its key by name either.
    text[lineOf(text, key) + 3] ^= 0x01;
    return text;
  };
  // The guest's line in the main file, the name's in both.
  Put({damaged(damaged(files.main, "guest"), "name"), damaged(files.kept, "name")});
  Start();
  EXPECT_EQ(PlayerPrefs::GetString("guest"), "1");
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  // The guest was read from the kept file and music was never a kept key, so neither is in doubt.
  // This answer must not use up the doubt about the name.
  EXPECT_FALSE(PlayerPrefs::TakeKeptKeysInDoubt({"guest", "music"}));
  // Asking about the name gives the doubt once; both later calls return false.
  EXPECT_TRUE(PlayerPrefs::TakeKeptKeysInDoubt({"guest", "name"}));
  EXPECT_FALSE(PlayerPrefs::TakeKeptKeysInDoubt({"name"}));
  EXPECT_FALSE(PlayerPrefs::TakeKeptKeysInDoubt());
}

// Saved follows each key from its change to the save that writes it; a failed save leaves it
// unsaved.
TEST_F(KeptKeysTest, AKeyIsSavedOnceASaveHasWrittenItsChange) {
  SaveGuests({"1"});
  EXPECT_TRUE(PlayerPrefs::Saved("guest"));
  // Saved means that no change is waiting, so it is true for a key that does not exist as well.
  EXPECT_TRUE(PlayerPrefs::Saved("never set"));
  PlayerPrefs::SetString("guest", "1");  // the same value: nothing to write
  EXPECT_TRUE(PlayerPrefs::Saved("guest"));
  PlayerPrefs::SetString("guest", "2");
  // A delete is a change like any other: the key is unsaved until a save has written the file
  // without it.
  PlayerPrefs::DeleteKey("name");
  EXPECT_FALSE(PlayerPrefs::Saved("guest"));
  EXPECT_FALSE(PlayerPrefs::Saved("name"));
  EXPECT_TRUE(PlayerPrefs::Saved("music"));
  PlayerPrefs::SetCommitHookForTests([](const std::string&) { return false; });
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_FALSE(PlayerPrefs::Saved("guest"));
  // Takes the hook away without a restart, which would have dropped the pending changes.
  PlayerPrefs::SetCommitHookForTests(nullptr);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(PlayerPrefs::Saved("guest"));
  EXPECT_TRUE(PlayerPrefs::Saved("name"));
}

TEST_F(KeptKeysTest, AHugeDamagedFileGivesAShortDamageLine) {
  fs::create_directories(dataDir_);
  std::string junk;
  // Adds lines of more than 200 characters until the text passes 3 million, which gives over ten
  // thousand damaged entries. A report that listed them all would be as long as the file.
  for (int line = 0; junk.size() < 3'000'000; ++line)
    junk += "s\tkey" + std::to_string(line) + std::string(200, 'x') + "\tvalue\t00000000\n";
  WriteFile(file(), "cardclient-prefs 3 99999 1\t00000000\n" + junk);
  Start();
  ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 2u);  // the damage, and the doubt with no kept file
  for (const eng::LogEntry& entry : eng::Debug::Entries()) {
    if (entry.type != eng::LogType::Error) continue;
    EXPECT_LT(entry.message.size(), 1000u) << entry.message.substr(0, 2000);
  }
  const std::string damage = FirstError();
  // Long keys are shortened to 40 characters in the report: "key0" is 4, so 36 of the x's follow,
  // then the dots.
  const std::string firstKey = "key0" + std::string(36, 'x') + "...";
  EXPECT_NE(damage.find(" flaws: line 1: unknown header; "), std::string::npos) << damage;
  EXPECT_NE(damage.find("; line 2 (key '" + firstKey + "'): damaged"), std::string::npos) << damage;
  // The first flaws are spelled out and the rest are given as a number, which keeps the entry
  // under 1000 characters.
  EXPECT_NE(damage.find(" more"), std::string::npos) << damage;
}

}  // namespace

#pragma GCC diagnostic pop
