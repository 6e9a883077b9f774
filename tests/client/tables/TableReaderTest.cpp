/*
 * Checks how TableManager turns tab-separated files into rows, and what it raises, logs or falls
 * back on when a file is damaged. Most tests write a built-in copy, an updated copy or both, then
 * make the first access, which does the reading, and look at the rows, the fault and the log. The
 * files have to be written before that access, since a table that holds rows is not read again.
 * Tests that loop over cases therefore reset the tables or make new folders for each case, which
 * also lets them count log lines from zero. The last two tests call a row parser and the
 * exception's formatter directly, without files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TableTestFolders.h"
#include "base/Ranges.h"
#include "core/TextConvert.h"
#include "engine/Debug.h"
#include "tables/DuplicateKeyException.h"
#include "tables/TableException.h"
#include "tables/TableManager.h"

namespace QvGame::Table {
namespace {

size_t InfoLinesSaying(std::string_view text) {
  // The whole message must match, so with the kReading... texts the count is the number of times a
  // copy of that kind was read; tests use it to tell a kept table from one read again.
  size_t count = 0;
  for (const eng::LogEntry& entry : eng::Debug::Entries()) {
    if (entry.type == eng::LogType::Log && entry.message == text) ++count;
  }
  return count;
}

// Expects fn to raise TableException whose message names every given text.
template <class Fn>
void ExpectTableError(Fn fn, const std::vector<std::string>& named) {
  try {
    fn();
    // Reached only when fn returns normally. An exception of another type is not caught here and
    // fails the test by leaving it.
    ADD_FAILURE() << "no TableException";
  } catch (const TableException& e) {
    // Each text is looked for by itself, so neither their order nor the wording between them is
    // fixed.
    for (const std::string& text : named) EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
  }
}

class TableReaderTest : public ::testing::Test {
 protected:
  // Starts without table files, so a test sees only the copies it writes.
  TableTestFolders folders{TableTestFolders::Resources::Empty};
};

TEST_F(TableReaderTest, ReadsRowsInFileOrderAndSkipsEmptyLines) {
  // Id 7 comes before 3 so that file order and sorted order differ; the blank line between them
  // must not count as a row of no cells.
  folders.WriteBuiltIn("Buff", "7\t1\t2\t3\t4\t5\t6\n\n3\t10\t0\t0\t0\t0\t-60\n");
  const auto& table = TableManager::GetBuff();
  ASSERT_EQ(table.size(), 2u);
  std::vector<int32_t> ids;
  for (const auto& [id, row] : table) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{7, 3}));
  const Tab_Buff* row = TableManager::GetBuffByID(7);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->get_EffectID(), 1);
  EXPECT_EQ(row->get_Data(), 6);
  EXPECT_EQ(TableManager::GetBuffByID(3)->get_Data(), -60);
  // Three accesses, one read: the first one loads the table and the others use the rows it kept.
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 1u);
}

TEST_F(TableReaderTest, CarriageReturnStaysInTheLastTextCellOnly) {
  // Lines are split at the newline alone, so a carriage return belongs to the last cell. A text
  // cell keeps it, as in "BuffLib\r", while the number cell "0\r" still reads as 0.
  folders.WriteBuiltIn("BuffEffect", "1\tburn\tBuffLib\r\n2\t\t\r\n");
  folders.WriteBuiltIn("Randomname", "1000\tBrave\t0\r\n");
  EXPECT_EQ(TableManager::GetBuffEffectByID(1)->get_BuffAnim(), "burn");
  EXPECT_EQ(TableManager::GetBuffEffectByID(1)->get_BuffLib(), "BuffLib\r");
  EXPECT_EQ(TableManager::GetBuffEffectByID(2)->get_BuffAnim(), "");
  EXPECT_EQ(TableManager::GetRandomnameByID(1000)->get_Content(), "Brave");
  EXPECT_EQ(TableManager::GetRandomnameByID(1000)->get_Type(), 0);
}

TEST_F(TableReaderTest, WrongColumnCountNamesFileExpectedAndActualCount) {
  // The counts leave out the id: a sound Buff line has seven cells and counts as 6. A trailing tab
  // adds an empty cell, hence 7, and a lone carriage return is a single cell taken as the id,
  // hence 0.
  const struct {
    const char* content;
    const char* actual;
  } cases[] = {
      {"1\t1\t2\t3\t4\t5\t6\t\n", "7"},      // trailing tab
      {"1\t1\t2\t3\t4\t5\n", "5"},           // missing cell
      {"1\t1\t2\t3\t4\t5\t6\r\n\r\n", "0"},  // an empty line written as a lone carriage return
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // Rows left by one case would make the table count as loaded, and the next case's file would
    // not be read.
    TableManager::ResetAll();
    folders.WriteBuiltIn("Buff", c.content);
    ExpectTableError([] { TableManager::GetBuff(); }, {"Buff.txt", "expected 6", std::string("found ") + c.actual});
  }
}

TEST_F(TableReaderTest, LineWithoutIdStopsTheReadAndKeepsTheRowsAbove) {
  // The second line starts with a tab, so its id cell is empty. Reading stops there: row 1 is
  // already stored and stays, and the sound row 2 below is never reached.
  folders.WriteBuiltIn("Buff", "1\t1\t2\t3\t4\t5\t6\n\t1\t2\t3\t4\t5\t6\n2\t1\t2\t3\t4\t5\t6\n");
  ExpectTableError([] { TableManager::GetBuff(); }, {"Buff.txt", "could not be read"});
  // The table now holds a row, so it counts as loaded and is not read again.
  eng::Debug::Clear();
  EXPECT_EQ(TableManager::GetBuff().size(), 1u);
  EXPECT_NE(TableManager::GetBuffByID(1), nullptr);
  EXPECT_EQ(TableManager::GetBuffByID(2), nullptr);
  // An empty log after the accesses shows that no further read was tried.
  EXPECT_EQ(eng::Debug::Entries().size(), 0u);
}

TEST_F(TableReaderTest, TableWithNeitherCopyRaisesReadFailureOnEveryAccess) {
  // The failed read leaves the table empty, so the second access tries again and fails in the same
  // way, which gives the two log lines counted below.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ExpectTableError([] { TableManager::GetQuestByID(1); }, {"Quest.txt", "could not be read"});
  }
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 2u);
}

TEST_F(TableReaderTest, NumberCellsThatAreNotNumbersRaiseTypedErrorsAndAddNothing) {
  // There is no special treatment of a heading line: "Id" is parsed as an id and fails, before the
  // sound row under it is reached.
  folders.WriteBuiltIn("Buff", "Id\tEffectID\tCdRound\tLogicId\tOrder\tPercent\tData\n1\t1\t2\t3\t4\t5\t6\n");
  EXPECT_THROW(TableManager::GetBuff(), TextConvert::FormatException);
  // Nothing was stored, so the next access reads (and fails) again.
  EXPECT_THROW(TableManager::GetBuff(), TextConvert::FormatException);
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 2u);
}

TEST_F(TableReaderTest, BadCellsGiveNumberFormatOrOverflowErrors) {
  // The flag picks the expected type: overflow for a number too large for its cell, format for
  // text that is no single number. 2147483648 is one more than an int32_t holds, and 1e40 is
  // beyond a float's largest value, about 3.4e38.
  const struct {
    const char* base;
    const char* content;
    bool overflow;
  } cases[] = {
      {"Buff", "1\t1\t\t3\t4\t5\t6\n", false},      // empty integer cell
      {"Buff", "1\t1\t 2 3\t3\t4\t5\t6\n", false},  // two numbers in one cell
      {"Buff", "  \t1\t2\t3\t4\t5\t6\n", false},    // an id of spaces
      {"Buff", "1\t1\t2\t3\t4\t5\t2147483648\n", true},
      {"Audio", "1\tbgm\t.mp3\t0\t\t1\n", false},  // empty float cell
      {"Audio", "1\tbgm\t.mp3\t0\t1e40\t1\n", true},
      {"SkillDisplay", "1\t1\t2\ta\tl\tp\tl\t\tb\tl\t0\tm\tn\n", false},  // empty FlyTime
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TableManager::ResetAll();
    folders.WriteBuiltIn(c.base, c.content);
    // Bases other than Buff and Audio load SkillDisplay, so a case for another table needs its own
    // branch here.
    const auto load = [&c] {
      if (std::string_view(c.base) == "Buff")
        TableManager::GetBuff();
      else if (std::string_view(c.base) == "Audio")
        TableManager::GetAudio();
      else
        TableManager::GetSkillDisplay();
    };
    if (c.overflow)
      EXPECT_THROW(load(), TextConvert::OverflowException);
    else
      EXPECT_THROW(load(), TextConvert::FormatException);
  }
}

TEST_F(TableReaderTest, RepeatedIdRaisesDuplicateKeyAndKeepsTheFirstRow) {
  // The third line repeats id 0. It raises after two rows are stored, so the next access finds a
  // loaded table of two rows, and id 0 still has the cost 200 from the first line.
  folders.WriteBuiltIn("GambleCost", "0\t200\t1800\n1\t280\t2500\n0\t1\t1\n");
  EXPECT_THROW(TableManager::GetGambleCost(), DuplicateKeyException);
  ASSERT_EQ(TableManager::GetGambleCost().size(), 2u);
  EXPECT_EQ(TableManager::GetGambleCostByID(0)->get_OneCost(), 200);
}

TEST_F(TableReaderTest, ParsesFloatsTextAndNegativeIds) {
  folders.WriteBuiltIn("Audio", "1\tbgm\t.mp3\t2\t0.25\t1\n");
  // The two lines end differently: the first keeps its carriage return in the last text cell, and
  // the second shows that text cells may be empty.
  folders.WriteBuiltIn("ShopNotice", "-1\tfirst\tshop_first\r\n-2\t\t\n");
  const Tab_Audio* audio = TableManager::GetAudioByID(1);
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(audio->get_Delaytime(), 0.25f);
  EXPECT_EQ(audio->get_Suffix(), ".mp3");
  EXPECT_EQ(TableManager::GetShopNoticeByID(-1)->get_PicSprite(), "shop_first\r");
  EXPECT_EQ(TableManager::GetShopNoticeByID(-2)->get_PicType(), "");
}

TEST_F(TableReaderTest, InterleavedArraysAndIndexAccessorsOutsideTheArray) {
  // id, Name, Effect .. BuffRate (14 cells), then Lv1BfId[k], Lv1BfProb[k] for k = 0..2.
  folders.WriteBuiltIn("Skill",
                       "11001\tSlash\t1\t1\t6\t0\t1\t2\t1\t0\t0\t0\t100\t0\t7\t0\t301\t10\t302\t20\t303\t30\n");
  // id 9, Probability 100, then (DropType, DropPro, DropVal) for k = 0..7.
  folders.WriteBuiltIn("Drop",
                       "9\t100\t1\t50\t300\t2\t51\t301\t3\t52\t302\t4\t53\t303\t5\t54\t304\t6\t55\t305"
                       "\t7\t56\t306\t8\t57\t307\n");
  folders.WriteBuiltIn("CardCopyheti", "1\t1001\t1002\tl\tr\tleft name\tright name\theti\tabout\n");
  const Tab_Skill* skill = TableManager::GetSkillByID(11001);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->get_UpdateRule(), 7);
  EXPECT_EQ(skill->GetLv1BfIdbyIndex(1), 302);
  EXPECT_EQ(skill->GetLv1BfProbbyIndex(1), 20);
  EXPECT_EQ(skill->GetLv1BfProbbyIndex(2), 30);
  // Both sides of the array are tried: an index below 0 or past the last element gives -1 for
  // numbers, and an empty string for text as the last checks of this test show, with no exception.
  for (int outside : {-1, 3}) {
    EXPECT_EQ(skill->GetLv1BfIdbyIndex(outside), -1);
    EXPECT_EQ(skill->GetLv1BfProbbyIndex(outside), -1);
  }

  const Tab_Drop* drop = TableManager::GetDropByID(9);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->get_Probability(), 100);
  EXPECT_EQ(drop->GetDropTypebyIndex(0), 1);
  EXPECT_EQ(drop->GetDropProbyIndex(0), 50);
  EXPECT_EQ(drop->GetDropValbyIndex(0), 300);
  // Cells come in threes, so index 7 is the last triple, 8, 57 and 307; index 8 is one past the
  // end.
  EXPECT_EQ(drop->GetDropValbyIndex(7), 307);
  EXPECT_EQ(drop->GetDropValbyIndex(8), -1);

  // Never registered, but its parser works on a table of its own.
  TableMap<Tab_CardCopyheti> heti;
  // LoadTable finds the file written above by itself and fills the map it is given, so the row is
  // looked up in heti and not through TableManager.
  Tab_CardCopyheti().LoadTable(heti);
  ASSERT_NE(heti.Find(1), nullptr);
  EXPECT_EQ(heti.Find(1)->GetNameCardbyIndex(1), "right name");
  EXPECT_EQ(heti.Find(1)->GetNameCardbyIndex(2), "");
  EXPECT_EQ(heti.Find(1)->GetNameCardbyIndex(-1), "");
  EXPECT_EQ(heti.Find(1)->get_HetiDiscrib(), "about");
}

TEST_F(TableReaderTest, OnlyThePartBeforeTheFirstPointFindsTheCopies) {
  folders.WriteBuiltIn("Buff", "1\t1\t2\t3\t4\t5\t6\n");
  std::vector<std::string> keys;
  // The reader hands each row to the first callback as its id text and the cells after it, so a
  // Buff row arrives as key "1" with 6 values. The second callback is for taking back rows already
  // handed out, which must not happen when the copy reads whole.
  EXPECT_TRUE(TableManager::ReaderPList(
      "Buff.old.txt",
      [&keys](TableValues values, std::string_view key) {
        EXPECT_EQ(values.size(), 6u);
        keys.emplace_back(key);
      },
      [] { ADD_FAILURE() << "a sound copy takes no rows back"; }));
  EXPECT_EQ(keys, std::vector<std::string>{"1"});
}

TEST_F(TableReaderTest, UpdatedCopyOverridesTheBuiltInOne) {
  folders.WriteBuiltIn("Item", "10000\t0\t0\titem_attack\t4\t5\n");
  // The updated copy replaces the whole table and is not merged into it: the built-in file is not
  // opened at all, as the zero count below shows.
  folders.WriteUpdated("Item", "10000\t0\t0\titem_attack\t4\t7\n10001\t0\t0\titem_hp\t4\t12\n");
  EXPECT_EQ(TableManager::GetItemByID(10000)->get_Value(), 7);
  EXPECT_EQ(TableManager::GetItemByID(10001)->get_Value(), 12);
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingUpdatedCopy), 1u);
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 0u);
}

TEST_F(TableReaderTest, LoadedTableIsReadOnceAndAnEmptyOneOnEveryAccess) {
  folders.WriteBuiltIn("Item", "10000\t0\t0\titem_attack\t4\t5\n");
  folders.WriteBuiltIn("Servers", "");
  EXPECT_NE(TableManager::GetItemByID(10000), nullptr);
  EXPECT_EQ(TableManager::GetItemByID(10001), nullptr);
  EXPECT_EQ(TableManager::GetItemByID(0), nullptr);
  EXPECT_EQ(TableManager::GetItemByID(-1), nullptr);
  // A copy written after the load is not seen.
  folders.WriteUpdated("Item", "10001\t0\t0\titem_hp\t4\t12\n");
  EXPECT_EQ(TableManager::GetItemByID(10001), nullptr);
  // The lookups of absent ids and the late file cause no second read, because the table already
  // holds a row.
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 1u);

  EXPECT_TRUE(TableManager::GetServers().empty());
  EXPECT_EQ(TableManager::GetServersByID(1), nullptr);
  // One read for Item and two for Servers: a table without rows never counts as loaded, so both
  // accesses to it read the file again.
  EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 3u);
  // The empty table picks up an updated copy on its next access.
  folders.WriteUpdated("Servers", "1\tLocal\thttp://127.0.0.1:8080/\t1\n");
  EXPECT_EQ(TableManager::GetServersByID(1)->get_State(), 1);
}

TEST_F(TableReaderTest, ByteOrderMarkBeforeTheFirstIdIsSkipped) {
  // The literal is split because a hexadecimal escape takes every hex digit after it: written in
  // one piece, the 1 of the id would become part of the last escape.
  folders.WriteBuiltIn("Btninfo",
                       "\xEF\xBB\xBF"
                       "1\tStartButton\n");
  ASSERT_NE(TableManager::GetBtninfoByID(1), nullptr);
  EXPECT_EQ(TableManager::GetBtninfoByID(1)->get_Btnname(), "StartButton");
}

// The fault a load raises, as "<type>: <message>"; empty when it raises none.
std::string FaultOf(const std::function<void()>& load) {
  // The type's name is put in front so that a case can check type and message in one string. An
  // exception of another type passes through and fails the test.
  try {
    load();
  } catch (const TableException& e) {
    return std::string("TableException: ") + e.what();
  } catch (const TextConvert::FormatException& e) {
    return std::string("FormatException: ") + e.what();
  } catch (const TextConvert::OverflowException& e) {
    return std::string("OverflowException: ") + e.what();
  } catch (const DuplicateKeyException& e) {
    return std::string("DuplicateKeyException: ") + e.what();
  }
  return {};
}

TEST_F(TableReaderTest, AFaultNamesFileRowAndColumnAndABadUpdateGivesWayToTheBuiltInCopy) {
  struct Case {
    const char* name;
    const char* base;
    std::string sound;               // a built-in copy that reads whole
    std::string damaged;             // the same with the fault
    std::vector<std::string> named;  // what the fault's message names, its type first
  };
  const std::string buff = "1\t1\t2\t3\t4\t5\t6\n2\t10\t0\t0\t0\t0\t-60\n";
  const std::string skill = "11001\tSlash\t1\t1\t6\t0\t1\t2\t1\t0\t0\t0\t100\t0\t7\t0\t301\t10\t302\t20\t303\t30\n";
  const std::vector<Case> cases = {
      {"a cell that is not a number",
       "Buff",
       buff,
       "1\t1\t2\t3\t4\t5\t6\n2\t10\tx\t0\t0\t0\t-60\n",
       {"FormatException", "Buff.txt, row 2, column CdRound", "'x'", "line 2 of"}},
      {"a number too large",
       "Buff",
       buff,
       "1\t1\t2\t3\t4\t5\t2147483648\n",
       {"OverflowException", "Buff.txt, row 1, column Data", "line 1 of"}},
      {"an id that is not a number",
       "Buff",
       buff,
       "Id\tEffectID\tCdRound\tLogicId\tOrder\tPercent\tData\n" + buff,
       {"FormatException", "Buff.txt, the id cell", "'Id'", "line 1 of"}},
      {"a repeated id",
       "GambleCost",
       "0\t200\t1800\n1\t280\t2500\n",
       "0\t200\t1800\n1\t280\t2500\n\n0\t1\t1\n",
       {"DuplicateKeyException", "GambleCost.txt, the id cell", "already been added: 0", "line 4 of"}},
      {"a short row",
       "Buff",
       buff,
       "1\t1\t2\t3\t4\t5\t6\n2\t10\t0\n",
       {"TableException", "Buff.txt, row 2", "expected 6", "found 2", "missing from column LogicId on", "line 2 of"}},
      {"a cell too many",
       "Buff",
       buff,
       "1\t1\t2\t3\t4\t5\t6\t\n",
       {"TableException", "Buff.txt, row 1", "found 7", "cells after the last column Data", "line 1 of"}},
      {"a bad array cell",
       "Skill",
       skill,
       "11001\tSlash\t1\t1\t6\t0\t1\t2\t1\t0\t0\t0\t100\t0\t7\t0\t301\t10\t3o2\t20\t303\t30\n",
       {"FormatException", "Skill.txt, row 11001, column Lv1BfId[1]", "'3o2'", "line 1 of"}},
      {"a line without an id",
       "Buff",
       buff,
       buff + "\t1\t2\t3\t4\t5\t6\n",
       {"TableException", "line 3 of", "has no id"}},
  };
  // Returns the access as a function, so that FaultOf can run it inside its try block. Any base
  // but Buff and GambleCost loads Skill, so a case for another table needs a branch.
  const auto load = [](std::string_view base) {
    return [base] {
      if (base == "Buff")
        TableManager::GetBuff();
      else if (base == "GambleCost")
        TableManager::GetGambleCost();
      else
        TableManager::GetSkill();
    };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("the built-in copy");
      // New folders for each half, in a scope of their own: the second half must not find rows or
      // log lines left by the first.
      TableTestFolders built{TableTestFolders::Resources::Empty};
      built.WriteBuiltIn(c.base, c.damaged);
      const std::string fault = FaultOf(load(c.base));
      // The first text is the type and has to open the string; the colon keeps a longer type name
      // from matching.
      ASSERT_EQ(fault.rfind(c.named.front() + ": ", 0), 0u) << fault;
      for (const std::string& text : c.named) EXPECT_NE(fault.find(text), std::string::npos) << text << "\n" << fault;
      EXPECT_NE(fault.find("Table file " + std::string(c.base) + ".txt"), std::string::npos) << fault;
      EXPECT_NE(fault.find("the built-in copy tables/" + std::string(c.base)), std::string::npos) << fault;
    }
    SCOPED_TRACE("the updated copy");
    TableTestFolders both{TableTestFolders::Resources::Empty};
    both.WriteBuiltIn(c.base, c.sound);
    both.WriteUpdated(c.base, c.damaged);
    // With a sound built-in copy behind it the same damage raises nothing; it turns into a single
    // error line in the log.
    EXPECT_EQ(FaultOf(load(c.base)), "");
    EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
    std::string error;
    for (const eng::LogEntry& entry : eng::Debug::Entries())
      if (entry.type == eng::LogType::Error) error = entry.message;
    const std::string updated = TableManager::UpdatedCopyPath(c.base);
    EXPECT_NE(error.find("the updated copy " + updated + " is not used"), std::string::npos) << error;
    // Starts at the second text because the first is the exception's type, which FaultOf adds and
    // the logged line need not contain.
    for (const std::string& text : std::vector<std::string>(c.named.begin() + 1, c.named.end()))
      EXPECT_NE(error.find(text), std::string::npos) << text << "\n" << error;
    EXPECT_NE(error.find("the built-in copy is read instead"), std::string::npos) << error;
    EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 1u);
  }
}

// The error lines logged, in order.
std::vector<std::string> ErrorLines() {
  // Other log types are left out, so the lines that announce each read do not disturb the counts
  // made on this list.
  std::vector<std::string> lines;
  for (const eng::LogEntry& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error) lines.push_back(entry.message);
  return lines;
}

// Row 1 of a table of count columns after the id, each 0 but the one at position.
std::string RowOne(int count, int position, const std::string& cell) {
  // Positions count from 1, the first cell after the id: RowOne(3, 2, "5") gives the cells 1, 0,
  // 5, 0. The filler 0 has to be acceptable in each of the table's other columns.
  std::string row = "1";
  for (int p = 1; p <= count; ++p) row += "\t" + (p == position ? cell : std::string("0"));
  return row + "\n";
}

// A cell outside its column's range is refused as a damaged cell is: an updated copy that holds
// it is not used, with the table, row and column named, and the built-in row is read instead; a
// built-in copy that holds it cannot be read. The range's ends are read as they stand.
TEST_F(TableReaderTest, ACellOutsideItsColumnsRangeIsRefusedLikeADamagedCell) {
  using base::Ranges;
  // Since read goes through a lookup by id, calling it is also what loads the table, so the files
  // must be in place first.
  struct Column {
    const char* base;
    int count;
    int position;
    const char* name;
    base::Range range;
    std::function<int32_t()> read;  // the cell, from row 1
  };
  // Position counts from 1 but an array index from 0, which is why the cell at position 3 of
  // Skillbasicchance is BasicChance[2].
  const Column columns[] = {
      {"Card", 39, 6, "MaxLevel", Ranges::kTemplateLevel, [] { return TableManager::GetCardByID(1)->get_MaxLevel(); }},
      {"Card", 39, 14, "AttackGrow", Ranges::kPerLevel, [] { return TableManager::GetCardByID(1)->get_AttackGrow(); }},
      {"Idexperience", 5, 1, "IDExperience", Ranges::kExperience,
       [] { return TableManager::GetIdexperienceByID(1)->get_IDExperience(); }},
      {"Copydetail", 37, 31, "CopyGold", Ranges::kAmount,
       [] { return TableManager::GetCopydetailByID(1)->get_CopyGold(); }},
      {"SkillDisplay", 12, 7, "FlyTime", Ranges::kFlyTimeMs,
       [] { return TableManager::GetSkillDisplayByID(1)->get_FlyTime(); }},
      {"Skillbasicchance", 6, 3, "BasicChance[2]", Ranges::kPercent,
       [] { return TableManager::GetSkillbasicchanceByID(1)->GetBasicChancebyIndex(2); }},
  };
  constexpr int64_t kTwo31 = int64_t{1} << 31;
  // Has to lie inside the range of each column listed, or the fallback would be refused as well.
  constexpr int32_t kBuiltIn = 7;
  for (const Column& c : columns) {
    SCOPED_TRACE(std::string(c.base) + " " + c.name);
    // Both ends of the range, the nearest value outside each, and two far values. The sums are
    // done in 64 bits so that a range ending at the int32_t limit does not overflow when 1 is
    // added.
    const int64_t values[] = {c.range.min, c.range.max, int64_t{c.range.min} - 1, int64_t{c.range.max} + 1,
                              -kTwo31,     kTwo31};
    for (const int64_t value : values) {
      SCOPED_TRACE(value);
      const bool held = c.range.Holds(value);
      {
        TableTestFolders both{TableTestFolders::Resources::Empty};
        both.WriteBuiltIn(c.base, RowOne(c.count, c.position, std::to_string(kBuiltIn)));
        both.WriteUpdated(c.base, RowOne(c.count, c.position, std::to_string(value)));
        // A held value shows that the update was used, and 7 shows that the built-in row took its
        // place.
        EXPECT_EQ(c.read(), held ? value : kBuiltIn);
        const std::vector<std::string> errors = ErrorLines();
        if (held) {
          EXPECT_TRUE(errors.empty());
        } else {
          ASSERT_EQ(errors.size(), 1u);
          const std::string place = std::string(c.base) + ".txt, row 1, column " + c.name;
          EXPECT_NE(errors[0].find("the updated copy " + TableManager::UpdatedCopyPath(c.base) + " is not used"),
                    std::string::npos)
              << errors[0];
          EXPECT_NE(errors[0].find(place), std::string::npos) << errors[0];
          // 2147483648 does not fit an int32_t at all, so for this value only the place is checked
          // and not the wording about the range; -2147483648 does fit and gets the range message
          // if it is refused.
          if (value != kTwo31) {
            EXPECT_NE(errors[0].find(place + ": " + std::to_string(value) + " is outside the column's range, " +
                                     c.range.Text()),
                      std::string::npos)
                << errors[0];
          }
        }
      }
      // The same value with no second copy behind it: there is nothing to fall back on, so a
      // refused cell reaches the caller as an overflow.
      TableTestFolders builtIn{TableTestFolders::Resources::Empty};
      builtIn.WriteBuiltIn(c.base, RowOne(c.count, c.position, std::to_string(value)));
      if (held)
        EXPECT_EQ(c.read(), value);
      else
        EXPECT_THROW(c.read(), TextConvert::OverflowException);
    }
  }
}

// The stage list is laid out from the Copy table's first chapter: a copy without it, or with an
// activity chapter there, is damaged. An updated copy like that is not used; a built-in one is
// told to the damaged-install handler and its rows are not kept.
TEST_F(TableReaderTest, ACopyTableWithoutItsFirstChapterIsDamaged) {
  std::vector<std::string> told;
  // Clears the handler on every way out, a failed ASSERT's early return included. It is declared
  // after told, so it is destroyed first and the handler never outlives the vector it refers to.
  struct Unset {
    ~Unset() { TableManager::SetDamagedInstallHandler(nullptr); }
  } unset;
  TableManager::SetDamagedInstallHandler(
      [&told](const std::string& file, const std::string& fault) { told.push_back(file + ": " + fault); });
  // RowOne always writes id 1, so the row for chapter 2 is made by changing the first character. A
  // 1 in the third cell is what makes a chapter an activity one.
  const std::string normal = RowOne(27, 1, "5");
  std::string second = normal;
  second[0] = '2';
  const std::string activity = RowOne(27, 3, "1");
  const struct {
    const char* name;
    std::string rows;
    const char* why;
  } cases[] = {
      {"row 2 alone", second, "it has no row 1, the first chapter of the stage list"},
      {"an activity chapter first", activity + second,
       "its row 1, the first chapter of the stage list, is not a normal chapter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TableTestFolders both{TableTestFolders::Resources::Empty};
      both.WriteBuiltIn("Copy", normal);
      both.WriteUpdated("Copy", c.rows);
      ASSERT_NE(TableManager::GetCopyByID(1), nullptr);
      EXPECT_EQ(TableManager::GetCopyByID(1)->get_Copyname(), 5);
      // The size shows that the refused copy's rows are gone and have not been mixed with the
      // built-in row.
      EXPECT_EQ(TableManager::GetCopy().size(), 1u);
      const std::vector<std::string> errors = ErrorLines();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("Table file Copy.txt: the updated copy " + TableManager::UpdatedCopyPath("Copy") +
                                    " is not used, as " + c.why + "; the built-in copy is read instead.",
                                0),
                0u)
          << errors[0];
    }
    // Drops what earlier steps reported, so the count of 2 below belongs to this case alone.
    told.clear();
    TableTestFolders builtIn{TableTestFolders::Resources::Empty};
    builtIn.WriteBuiltIn("Copy", c.rows);
    ExpectTableError([] { TableManager::GetCopy(); }, {"Copy.txt", c.why});
    // Row 2 is in the file, yet asking for it fails too: the damaged table kept no rows, so this
    // access reads the file again and the handler is told a second time.
    ExpectTableError([] { TableManager::GetCopyByID(2); }, {"Copy.txt"});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], std::string("Copy.txt: ") + c.why);
  }
}

TEST_F(TableReaderTest, AnUpdatedCopyThatFailsPartWayLeavesNoneOfItsRows) {
  folders.WriteBuiltIn("Item", "10000\t0\t0\titem_attack\t4\t5\n");
  // Two sound rows come before the short one. The value 5 instead of 7, and no row 10001, show
  // that rows already taken from the update are removed before the built-in copy is read. A
  // damaged built-in copy, by contrast, keeps the rows above its fault.
  folders.WriteUpdated("Item", "10000\t0\t0\titem_attack\t4\t7\n10001\t0\t0\titem_hp\t4\t12\n10002\tbad\n");
  ASSERT_EQ(TableManager::GetItem().size(), 1u);
  EXPECT_EQ(TableManager::GetItemByID(10000)->get_Value(), 5);
  EXPECT_EQ(TableManager::GetItemByID(10001), nullptr);
  EXPECT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
}

// Whatever stands at the updated copy's path and cannot be used is named, and the built-in copy
// is read in its place; nothing there is waited on (a blocking read of a FIFO without a writer
// would never end).
TEST_F(TableReaderTest, AnUpdatedCopyThatCannotBeUsedIsNamedAndTheBuiltInCopyIsRead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const TableTestFolders&, const fs::path&)> place;
    const char* why;
  };
  // Each entry puts one kind of thing at the path, and its text is the reason the log must give. A
  // file of blank lines counts as empty because such lines are skipped, and the link is followed,
  // so the system's message is about its absent target.
  const Case cases[] = {
      {"empty", [](const TableTestFolders& f, const fs::path&) { f.WriteUpdated("Popup", ""); }, "as it holds no rows"},
      {"only empty lines", [](const TableTestFolders& f, const fs::path&) { f.WriteUpdated("Popup", "\n\n"); },
       "as it holds no rows"},
      {"a folder", [](const TableTestFolders&, const fs::path& at) { fs::create_directories(at); },
       "as it is a folder"},
      {"a FIFO", [](const TableTestFolders&, const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       "as it is not a regular file (a FIFO, a socket or a device)"},
      {"a link that leads nowhere",
       [](const TableTestFolders&, const fs::path& at) { fs::create_symlink(at.string() + ".gone", at); },
       "as it cannot be opened (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableTestFolders folders{TableTestFolders::Resources::Empty};
    folders.WriteBuiltIn("Popup", "103\tLoading\tloading\t4\n104\tWait\tconnecting\t5\n");
    const fs::path updated = TableManager::UpdatedCopyPath("Popup");
    // Neither mkfifo nor create_symlink makes missing parent folders, so they are made before the
    // case runs.
    fs::create_directories(updated.parent_path());
    c.place(folders, updated);
    ASSERT_NE(TableManager::GetPopupByID(104), nullptr);
    EXPECT_EQ(TableManager::GetPopupByID(104)->get_Content(), "connecting");
    EXPECT_EQ(TableManager::GetPopup().size(), 2u);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // The match is anchored at the start, so the file, the path and the reason must appear in
    // exactly this order.
    EXPECT_EQ(errors[0].rfind("Table file Popup.txt: the updated copy " + updated.string() + " is not used, " + c.why +
                                  "; the built-in copy is read instead.",
                              0),
              0u)
        << errors[0];
    EXPECT_EQ(InfoLinesSaying(TableManager::kReadingBuiltInCopy), 1u);
  }
}

// An updated copy cut short at a line end reads as a whole table: a row asked for by id that it
// lacks comes from the built-in copy, named once, while a walk of the table keeps to the updated
// copy, and so do the tables whose ids the game probes, where fewer rows may be meant.
TEST_F(TableReaderTest, ARowAskedForByIdThatAnUpdatedCopyLacksIsTakenFromTheBuiltInCopy) {
  folders.WriteBuiltIn("Popup", "103\tLoading\tloading\t4\n104\tWait\tconnecting\t5\n");
  folders.WriteUpdated("Popup", "103\tLoading\tnow loading\t4\n");
  EXPECT_EQ(TableManager::GetPopupByID(103)->get_Content(), "now loading");
  const Tab_Popup* taken = TableManager::GetPopupByID(104);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->get_Content(), "connecting");
  // The same pointer comes back, and the single error line checked below shows that the second
  // request was not reported again.
  EXPECT_EQ(TableManager::GetPopupByID(104), taken);
  EXPECT_EQ(TableManager::GetPopupByID(999), nullptr) << "in neither copy";
  // The row taken from the built-in copy is kept apart from the table, so a walk still sees only
  // the update's one row.
  EXPECT_EQ(TableManager::GetPopup().size(), 1u);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Table file Popup.txt: the updated copy " +
                                                   TableManager::UpdatedCopyPath("Popup") +
                                                   " has no row 104, which the game asks for; it is read from the "
                                                   "built-in copy. Replace the updated copy with a whole one."});

  folders.WriteBuiltIn("Rollingnotice", "1000\tOld notice\t0\n1001\tOld too\t0\n");
  folders.WriteUpdated("Rollingnotice", "1000\tNew notice\t0\n");
  // Here a missing row may mean that the notice was withdrawn, so the lookup gives null and the
  // list of errors does not grow.
  EXPECT_EQ(TableManager::GetRollingnoticeByID(1001), nullptr);
  EXPECT_EQ(ErrorLines().size(), 1u);

  // Behind a sound updated copy a damaged built-in one only costs the rows the update lacks.
  folders.WriteBuiltIn("Item", "10000\t0\t0\titem_attack\t4\n");
  folders.WriteUpdated("Item", "10000\t0\t0\titem_attack\t4\t7\n");
  EXPECT_EQ(TableManager::GetItemByID(10000)->get_Value(), 7);
  // This lookup is what sends the reader to the built-in copy. Its short row is logged as the
  // second error, and the caller gets null, not an exception, since the updated copy is still
  // good.
  EXPECT_EQ(TableManager::GetItemByID(10001), nullptr);
  ASSERT_EQ(ErrorLines().size(), 2u);
  EXPECT_NE(ErrorLines()[1].find("Table file Item.txt: the built-in copy cannot be read"), std::string::npos)
      << ErrorLines()[1];
}

// The damaged-install handler hears of a built-in copy that cannot be read, whatever its fault,
// before the fault reaches the caller; not of an updated copy's.
TEST_F(TableReaderTest, ABuiltInCopyThatCannotBeReadIsToldToTheDamagedInstallHandler) {
  std::vector<std::string> told;
  struct Unset {
    ~Unset() { TableManager::SetDamagedInstallHandler(nullptr); }
  } unset;
  TableManager::SetDamagedInstallHandler(
      [&told](const std::string& file, const std::string& fault) { told.push_back(file + ": " + fault); });
  folders.WriteBuiltIn("Buff", "1\t1\t2\t3\n");
  // The Item update is damaged but a sound built-in copy answers for it, so the handler must stay
  // silent; Buff has only a damaged built-in copy and Quest has none.
  folders.WriteUpdated("Item", "10000\tbad\n");
  folders.WriteBuiltIn("Item", "10000\t0\t0\titem_attack\t4\t5\n");
  EXPECT_EQ(TableManager::GetItemByID(10000)->get_Value(), 5);
  EXPECT_TRUE(told.empty());
  EXPECT_THROW(TableManager::GetBuff(), TableException);
  EXPECT_THROW(TableManager::GetQuest(), TableException);
  ASSERT_EQ(told.size(), 2u);
  // The handler gets the file's name and the fault as two texts, joined by ": " above. A missing
  // file counts as a fault just as a damaged one does.
  EXPECT_EQ(told[0].rfind("Buff.txt: Table file Buff.txt, row 1: expected 6 columns", 0), 0u) << told[0];
  EXPECT_EQ(told[1], "Quest.txt: there is no built-in copy tables/Quest");
}

TEST(TableParserTest, RefusesAnEmptyOrBadIdBeforeBuildingTheRow) {
  // The cells leave out the id, which is passed separately, so six of them make a complete Buff
  // row.
  const std::vector<std::string_view> cells{"1", "2", "3", "4", "5", "6"};
  TableMap<Tab_Buff> table;
  ExpectTableError([&] { Tab_Buff().SerializableTable(cells, "", table); }, {"Buff.txt", "without an id"});
  EXPECT_THROW(Tab_Buff().SerializableTable(cells, "x", table), TextConvert::FormatException);
  EXPECT_THROW(Tab_Buff().SerializableTable(cells, "9999999999", table), TextConvert::OverflowException);
  // None of the three refused ids may leave a half-built row behind.
  EXPECT_TRUE(table.empty());
  // Blanks and a carriage return around the number are ignored, so this id is 4.
  Tab_Buff().SerializableTable(cells, " 4\r", table);
  ASSERT_NE(table.Find(4), nullptr);
  EXPECT_EQ(table.Find(4)->get_Percent(), 5);
}

TEST(TableExceptionTest, ErrorReaderFillsNumberedPlaceholders) {
  // A number picks the value at that index, in any order: {2} gives c. {3} has no value and {x} is
  // not a number, so both stay as written.
  EXPECT_STREQ(TableException::ErrorReader("{0}: {2} of {1}, {3} {x}", {"a", "b", "c"}).what(), "a: c of b, {3} {x}");
  const TableException e = TableException::ErrorReader(TableException::kColumnCount,
                                                       {"Card.txt", "39", "40", "cells after the last column"});
  EXPECT_STREQ(e.what(),
               "Table file Card.txt: expected 39 columns after the id but found 40 (cells after the last column)");
  // Code that catches the standard stream failure type receives a TableException as well and must
  // read the same text from it.
  const std::ios_base::failure& io = e;
  EXPECT_STREQ(io.what(), e.what());
}

}  // namespace
}  // namespace QvGame::Table
