/*
 * Loads the sample tables as one set and checks that their data hangs together, not how single
 * cells are parsed. Each test starts with its fixture's folders pointed at the sample resources,
 * and the first access to a table through TableManager reads its file, so a damaged table surfaces
 * inside the test that touches it. The tests go from coarse to fine: every registered table has
 * rows, ids named in code exist, and ids held in one table's cells lead to rows in another.
 */
#include <gtest/gtest.h>

#include <string>

#include "TableTestFolders.h"
#include "tables/CardEvolution.h"
#include "tables/RandomNameDraw.h"
#include "tables/TableManager.h"

namespace QvGame::Table {
namespace {

class SampleTablesTest : public ::testing::Test {
 protected:
  TableTestFolders folders{TableTestFolders::Resources::Sample};
};

TEST_F(SampleTablesTest, EveryRegisteredTableLoadsWithRows) {
// TABLE_REGISTRY applies this macro to each table's name, so a newly registered table is checked
// without an edit here; the semicolon sits in the macro because each use must be a whole
// statement.
#define EXPECT_LOADS(Name) EXPECT_FALSE(TableManager::Get##Name().empty()) << #Name;
  TABLE_REGISTRY(EXPECT_LOADS)
#undef EXPECT_LOADS
}

TEST_F(SampleTablesTest, RowsThatTheGameNamesByIdArePresent) {
  // EXPECT, not ASSERT, so that one run lists each missing id.
  for (int id :
       {3,  4,   5,   6,   8,   9,   12,  14,  19,  20,  24,  25,  26,  41,  51,  52,  59,  60,  61,  62,  64, 73,
        74, 100, 103, 104, 111, 113, 116, 119, 129, 134, 145, 146, 147, 148, 149, 150, 152, 153, 160, 161, 171}) {
    EXPECT_NE(TableManager::GetPopupByID(id), nullptr) << "Popup " << id;
  }
  EXPECT_EQ(TableManager::GetPopupByID(104)->get_Type(), "5");  // the waiting box
  EXPECT_EQ(TableManager::GetPopupByID(103)->get_Type(), "4");  // the loading box
  // The text must keep its numbered placeholder: a rewording that drops {0} would still pass the
  // presence check above.
  EXPECT_NE(TableManager::GetPopupByID(61)->get_Content().find("{0}"), std::string::npos);
  for (int id = 3050; id <= 3067; ++id) EXPECT_NE(TableManager::GetLanguageByID(id), nullptr) << id;
  for (int id = 4000; id <= 4026; ++id) EXPECT_NE(TableManager::GetLanguageByID(id), nullptr) << id;
  for (int id : {1008, 1012, 1016, 1190, 1321, 1388, 1389, 1390, 1391})
    EXPECT_NE(TableManager::GetCardByID(id), nullptr) << id;
  // The first diamond draw's card, which the tips after it name through its look.
  const auto* drawn = TableManager::GetCardByID(1321);
  const auto* drawnLook = TableManager::GetAppearanceByID(1321);
  EXPECT_NE(drawnLook, nullptr);
  // Guarded, so a missing row is reported as a failure and not dereferenced.
  if (drawn) {
    EXPECT_EQ(drawn->get_Appearance(), 1321);
  }
  if (drawnLook) {
    EXPECT_NE(TableManager::GetLanguageByID(drawnLook->get_Name()), nullptr);
  }
  for (int id : {10000, 10001}) EXPECT_NE(TableManager::GetItemByID(id), nullptr) << id;
  for (int id : {0, 1}) EXPECT_NE(TableManager::GetGambleCostByID(id), nullptr) << id;
  for (int id : {-1, -2}) EXPECT_NE(TableManager::GetShopNoticeByID(id), nullptr) << id;
  EXPECT_NE(TableManager::GetRollingnoticeByID(4000), nullptr);
  EXPECT_NE(TableManager::GetSkillbasicchanceByID(1), nullptr);
  EXPECT_NE(TableManager::GetCopydetailByID(134), nullptr);
  EXPECT_NE(TableManager::GetCopydetailByID(1), nullptr);
  EXPECT_NE(TableManager::GetCopyByID(1003), nullptr);
  EXPECT_EQ(TableManager::GetCopyByID(1)->get_Copyname(), 11000);
  EXPECT_EQ(TableManager::GetCopyByID(2)->get_Copyname(), 11001);
  // Ids are unique, so finding 1 to size() proves they run without a gap: three rows with ids 1, 2
  // and 4 would fail at 3.
  for (int id = 1; id <= static_cast<int>(TableManager::GetPvpScore().size()); ++id) {
    EXPECT_NE(TableManager::GetPvpScoreByID(id), nullptr) << id;
  }
  for (int id = 1; id <= static_cast<int>(TableManager::GetPvpShop().size()); ++id) {
    EXPECT_NE(TableManager::GetPvpShopByID(id), nullptr) << id;
  }
  // rfind with position 0 matches only at the start, so each sample server's address has to be a
  // loopback one.
  for (const auto& [id, server] : TableManager::GetServers()) {
    EXPECT_EQ(server.get_Describe().rfind("http://127.0.0.1:", 0), 0u) << server.get_Describe();
  }
}

TEST_F(SampleTablesTest, ReferencesBetweenTablesResolve) {
  // An id of 0 or below means no text and passes; a positive id must have a Language row.
  const auto words = [](int id) { return id <= 0 || TableManager::GetLanguageByID(id) != nullptr; };
  for (const auto& [id, card] : TableManager::GetCard()) {
    SCOPED_TRACE("card " + std::to_string(id));
    const Tab_Appearance* look = TableManager::GetAppearanceByID(card.get_Appearance());
    // ASSERT here and below, since the next lines dereference the row; the trace names the card it
    // stopped at.
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(words(look->get_Name()) && words(look->get_DropDescripe()));
    // All three skills are required: -1 is not accepted here, unlike for the leader skill and the
    // next card below.
    for (int skillId : {card.get_SkillComm(), card.get_SkillVol(), card.get_SkillComb()}) {
      const Tab_Skill* skill = TableManager::GetSkillByID(skillId);
      ASSERT_NE(skill, nullptr) << skillId;
      const Tab_SkillDisplay* display = TableManager::GetSkillDisplayByID(skill->get_Effect());
      ASSERT_NE(display, nullptr);
      EXPECT_TRUE(words(display->get_Name()) && words(display->get_Describe()));
    }
    if (card.get_SkillLeader() != -1) {
      const Tab_Leaderskill* leader = TableManager::GetLeaderskillByID(card.get_SkillLeader());
      ASSERT_NE(leader, nullptr);
      EXPECT_TRUE(words(leader->get_Name()) && words(leader->get_Note()));
    }
    if (card.get_NextCard() != -1) {
      EXPECT_NE(TableManager::GetCardByID(card.get_NextCard()), nullptr);
    }
    EXPECT_NE(CardEvolution::EvolveRowOf(card), nullptr);
    EXPECT_NE(TableManager::GetSkillupdateByID(card.get_Star()), nullptr);
    // Levels count from 1 to the card's maximum inclusive, so a maximum of 60 needs experience
    // rows 1 to 60.
    for (int level = 1; level <= card.get_MaxLevel(); ++level) {
      EXPECT_NE(TableManager::GetCardexperienceByID(level), nullptr) << level;
    }
  }
  for (const auto& [id, buff] : TableManager::GetBuff())
    EXPECT_NE(TableManager::GetBuffEffectByID(buff.get_EffectID()), nullptr);
  for (const auto& [id, chapter] : TableManager::GetCopy()) {
    SCOPED_TRACE("chapter " + std::to_string(id));
    EXPECT_TRUE(words(chapter.get_Copyname()) && words(chapter.get_Drop()));
    for (int slot = 0; slot < Tab_Copy::kSubcopyLength; ++slot) {
      const int stageId = chapter.GetSubcopybyIndex(slot);
      // -1 marks an unused slot; the walk goes on, so used slots may follow an unused one.
      if (stageId == -1) continue;
      const Tab_Copydetail* stage = TableManager::GetCopydetailByID(stageId);
      ASSERT_NE(stage, nullptr) << stageId;
      // The link must hold both ways: the stage names the chapter that lists it.
      EXPECT_EQ(stage->get_Copyfather(), id);
      EXPECT_TRUE(words(stage->get_Copyname()) && words(stage->get_NoticeText()) && words(stage->get_FontText()) &&
                  words(stage->get_BackText()));
      EXPECT_NE(TableManager::GetCardByID(stage->get_NoticeLeft()), nullptr);
      EXPECT_NE(TableManager::GetCardByID(stage->get_NoticeRight()), nullptr);
    }
  }
  // Id conventions the readers walk by.
  const RandomNameDraw::PartCounts parts = RandomNameDraw::NameMaxNum();
  EXPECT_GT(parts.first, 1);
  EXPECT_GT(parts.second, 1);
  // Each kind of name part has its own run of ids and type: counts of 3 and 2 mean ids 1000 to
  // 1002 with type 0, and 2000 and 2001 with type 1.
  for (int k = 0; k < parts.first; ++k) EXPECT_EQ(TableManager::GetRandomnameByID(1000 + k)->get_Type(), 0);
  for (int k = 0; k < parts.second; ++k) EXPECT_EQ(TableManager::GetRandomnameByID(2000 + k)->get_Type(), 1);
  for (const auto& [id, row] : TableManager::GetLanguage()) EXPECT_FALSE(row.get_English().empty()) << id;
  for (const auto& [id, row] : TableManager::GetPopup()) EXPECT_FALSE(row.get_Content().empty()) << id;
}

}  // namespace
}  // namespace QvGame::Table
