/*
 * Checks the rules that work on the game's data tables: the evolve row of a card, the end of an
 * evolution chain, the chance of a skill level-up, the score of a rank, the ranked shop and random
 * names. A test writes small tab-separated tables into the fixture's empty resources folder, calls
 * the rule, and the rule reads the rows back through TableManager. Loaded tables are remembered,
 * so a test that writes the same table again resets TableManager first. The line builders below
 * fill the wide rows, so that a test states just the columns it is about.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "TableTestFolders.h"
#include "engine/Random.h"
#include "tables/CardEvolution.h"
#include "tables/PvpTableWalk.h"
#include "tables/RandomNameDraw.h"
#include "tables/SkillLevelUpChance.h"
#include "tables/TableManager.h"

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's operator+(const char*, string&&)
// (its bug 105651, a known false positive): nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

namespace QvGame::Table {
namespace {

// A Card line: id, Note, then 38 integers of which Star (3), NextCard (4), Element (11) and
// SkillVol (31) are set.
std::string CardLine(int id, int star, int element, int next, int skillVol) {
  // The id is position 0 and the note position 1, so the loop counter is the column index itself.
  std::string line = std::to_string(id) + "\tnote";
  for (int position = 2; position <= 39; ++position) {
    int value = 0;
    if (position == 3) value = star;
    if (position == 4) value = next;
    if (position == 11) value = element;
    if (position == 31) value = skillVol;
    line += "\t" + std::to_string(value);
  }
  return line + "\n";
}

// A Skill line with the given UpdateRule (position 14).
std::string SkillLine(int id, int updateRule) {
  // Thirteen fixed fields follow the id, which puts the rule at position 14 when the id counts as
  // 0.
  return std::to_string(id) + "\tskill\t1\t1\t6\t0\t1\t2\t1\t0\t0\t0\t100\t0\t" + std::to_string(updateRule) +
         "\t0\t-1\t0\t-1\t0\t-1\t0\n";
}

TableRandom::Range Seeded(unsigned seed) {
  auto generator = std::make_shared<std::mt19937>(seed);
  return [generator](int32_t lo, int32_t hi) {
    // The upper bound is exclusive while the distribution includes both ends, hence hi - 1: (0, 3)
    // gives 0, 1 or 2. An empty range gives lo, since the distribution must not get a lower end
    // above its upper end.
    return hi <= lo ? lo : std::uniform_int_distribution<int32_t>(lo, hi - 1)(*generator);
  };
}

// The folders are built anew for each test, so rows written by one test are not seen by the next.
class TableRulesTest : public ::testing::Test {
 protected:
  TableTestFolders folders{TableTestFolders::Resources::Empty};
};

// Below six stars the key is the star count alone; from six on the element is added. So 5 stars
// with element 3 give 5, 6 with element 2 give 8, and 7 with element 0 give 7. Cards 1 and 2 then
// take rows 8 and 5 by the same sum.
TEST_F(TableRulesTest, EvolveKeyUsesTheElementFromSixStars) {
  EXPECT_EQ(CardEvolution::EvolveKey(5, 3), 5);
  EXPECT_EQ(CardEvolution::EvolveKey(6, 2), 8);
  EXPECT_EQ(CardEvolution::EvolveKey(7, 0), 7);
  folders.WriteBuiltIn("Card", CardLine(1, 6, 2, -1, 0) + CardLine(2, 5, 4, -1, 0));
  folders.WriteBuiltIn("Evolve", "5\t11\t12\t13\t14\t15\n8\t21\t22\t23\t24\t25\n");
  const Tab_Evolve* sixStar = CardEvolution::EvolveRowOf(*TableManager::GetCardByID(1));
  ASSERT_NE(sixStar, nullptr);
  EXPECT_EQ(sixStar->GetCardIDbyIndex(4), 25);
  // A row holds five card ids at indices 0 to 4; the index after them gives -1.
  EXPECT_EQ(sixStar->GetCardIDbyIndex(5), -1);
  EXPECT_EQ(CardEvolution::EvolveRowOf(*TableManager::GetCardByID(2))->GetCardIDbyIndex(0), 11);
}

// Cards 1, 2 and 3 form a proper chain closed by -1, 7 and 8 point at each other, and 9 points at
// an id without a row. The walk must end in all three cases and return the last card it could
// reach.
TEST_F(TableRulesTest, FinalEvolutionFollowsNextCardAndSurvivesBrokenChains) {
  folders.WriteBuiltIn("Card", CardLine(1, 1, 0, 2, 0) + CardLine(2, 2, 0, 3, 0) + CardLine(3, 3, 0, -1, 0) +
                                   CardLine(7, 1, 0, 8, 0) + CardLine(8, 2, 0, 7, 0) + CardLine(9, 1, 0, 99, 0));
  EXPECT_EQ(CardEvolution::FinalEvolution(1)->get_Star(), 3);
  EXPECT_EQ(CardEvolution::FinalEvolution(3), TableManager::GetCardByID(3));
  EXPECT_EQ(CardEvolution::FinalEvolution(7), TableManager::GetCardByID(8));  // a loop ends
  EXPECT_EQ(CardEvolution::FinalEvolution(9), TableManager::GetCardByID(9));  // a missing next card
  // With no row for the starting id there is no card to return, unlike a gap further along the
  // chain.
  EXPECT_EQ(CardEvolution::FinalEvolution(4), nullptr);
}

TEST_F(TableRulesTest, SkillLevelUpChanceCombinesQualifyingMaterials) {
  // Target 1 and materials 2 and 3 share UpdateRule 1; material 4's skill has rule 2.
  folders.WriteBuiltIn("Card", CardLine(1, 3, 0, -1, 501) + CardLine(2, 3, 0, -1, 502) + CardLine(3, 3, 0, -1, 503) +
                                   CardLine(4, 3, 0, -1, 504) + CardLine(5, 3, 0, -1, 999));
  folders.WriteBuiltIn("Skill", SkillLine(501, 1) + SkillLine(502, 1) + SkillLine(503, 1) + SkillLine(504, 2));
  folders.WriteBuiltIn("Skillbasicchance", "1\t10\t8\t6\t4\t2\t0\n");
  folders.WriteBuiltIn("Skillupdate", "3\t3\t15\t5\t4\t3\t2\t1\t0\n5\t5\t0\t0\t0\t0\t0\t0\t0\n");
  using M = SkillLevelUpChance::Material;
  // p = Chance 15 + SkillChance[0] 5 + BasicChance[0] 10 = 30.
  const M one{2, 3, 1}, two{3, 3, 1}, otherRule{4, 3, 1}, noSkill{5, 3, 1}, noStarRow{2, 4, 1};
  // Chances combine as one minus the product of the misses: 1 - 0.7 * 0.7 = 0.51. A material with
  // another rule, without a skill row or without a row for its stars adds nothing, so it neither
  // lowers the 0.3 nor counts as a miss. The stars come from the material, not from its Card row,
  // where they are 3.
  const struct {
    std::vector<M> materials;
    float chance;
  } cases[] = {
      {{one}, 0.3f}, {{one, two}, 0.51f}, {{one, otherRule}, 0.3f}, {{otherRule, noSkill, noStarRow}, 0.0f}, {{}, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(SkillLevelUpChance::Of(1, 1, c.materials), c.chance, 1e-6f) << c.materials.size();
  }
  // Target skill level 2 reads BasicChance[1] = 8; material level 2 reads SkillChance[1] = 4.
  const M levelTwo{2, 3, 2};
  // 15 + 4 + 8 = 27 percent.
  EXPECT_NEAR(SkillLevelUpChance::Of(1, 2, std::vector<M>{levelTwo}), 0.27f, 1e-6f);
  EXPECT_EQ(SkillLevelUpChance::Of(42, 1, std::vector<M>{one}), 0.0f);
  // Two materials of 10 (star row 5 adds nothing to the base 10): shown as 19 percent, not 18.
  const M ten{2, 5, 1}, tenToo{3, 5, 1};
  // 1 - 0.9 * 0.9 = 0.19. The cast cuts off the fraction, so a result a hair below 0.19 would show
  // as 18.
  EXPECT_EQ(static_cast<int>(SkillLevelUpChance::Of(1, 1, std::vector<M>{ten, tenToo}) * 100), 19);
}

// A band row is id, last rank, first rank, score, with both ends included: rank 10 still scores
// 500 and rank 11 already 200. A rank in no band, such as 51, scores 0. Rank 47 lies in both
// overlapping bands, rank 55 in just one.
TEST_F(TableRulesTest, RankScoreTakesTheFirstMatchingBandById) {
  const struct {
    const char* bands;
    int rank;
    int score;
  } cases[] = {
      {"1\t10\t1\t500\n2\t50\t11\t200\n", 1, 500},
      {"1\t10\t1\t500\n2\t50\t11\t200\n", 10, 500},
      {"1\t10\t1\t500\n2\t50\t11\t200\n", 11, 200},
      {"1\t10\t1\t500\n2\t50\t11\t200\n", 51, 0},
      // Overlapping bands: the lower id wins, whatever the file order.
      {"2\t60\t45\t999\n1\t50\t11\t200\n", 47, 200},
      {"2\t60\t45\t999\n1\t50\t11\t200\n", 55, 999},
      // Walked by id up to the row count: a row past a gap is never reached.
      {"1\t10\t1\t500\n3\t50\t11\t200\n", 20, 0},
  };
  for (const auto& c : cases) {
    // Without the reset the rows loaded for the previous case would answer for this one.
    TableManager::ResetAll();
    folders.WriteBuiltIn("PvpScore", c.bands);
    EXPECT_EQ(PvpTableWalk::ScoreOfRank(c.rank), c.score) << c.bands << " rank " << c.rank;
  }
}

TEST_F(TableRulesTest, RankedShopListsIdsFromOneAndSellsAtEqualScore) {
  folders.WriteBuiltIn("PvpShop", "2\tB\tb\t300\t1\t1\n1\tA\ta\t100\t2\t1\n3\tC\tc\t500\t1\t1\n5\tE\te\t50\t1\t1\n");
  std::vector<int32_t> ids;
  for (const auto& [id, item] : PvpTableWalk::ShopItems()) ids.push_back(id);
  // Four rows make the walk try ids 1 to 4: id 4 has no row and is passed over, and id 5 is not
  // tried. The order in the file does not matter.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(PvpTableWalk::IsAffordable(*TableManager::GetPvpShopByID(1), 100));
  EXPECT_FALSE(PvpTableWalk::IsAffordable(*TableManager::GetPvpShopByID(1), 99));
  EXPECT_FALSE(PvpTableWalk::AnyAffordable(99));  // row 5 costs 50 but lies past the row count
  EXPECT_TRUE(PvpTableWalk::AnyAffordable(100));
  // A score cut to 32 bits would become 0 here and afford nothing.
  EXPECT_TRUE(PvpTableWalk::AnyAffordable(INT64_C(1) << 40));
}

TEST_F(TableRulesTest, RandomNameJoinsOneFirstAndOneSecondPart) {
  // The last column says which part a row belongs to: 0 the first, 1 the second. The kinds are
  // mixed in the file, and the row of kind 2 belongs to neither, so Z may not turn up in a name.
  folders.WriteBuiltIn("Randomname", "1000\tA\t0\n1001\tB\t0\n2000\tx\t1\n1002\tC\t0\n2001\ty\t1\n1003\tZ\t2\n");
  const RandomNameDraw::PartCounts counts = RandomNameDraw::NameMaxNum();
  EXPECT_EQ(counts.first, 3);
  EXPECT_EQ(counts.second, 2);
  const std::set<std::string> all{"Ax", "Ay", "Bx", "By", "Cx", "Cy"};
  std::set<std::string> seen;
  const TableRandom::Range range = Seeded(7);
  // Three first and two second parts make six names; 200 draws from a fixed seed are ample to meet
  // them all.
  for (int i = 0; i < 200; ++i) {
    const std::string name = RandomNameDraw::RandomName(range);
    EXPECT_TRUE(all.count(name)) << name;
    seen.insert(name);
  }
  EXPECT_EQ(seen, all);
  // Picking hi - 1 each time must reach the last entry of both parts, neither missing it nor
  // running past it.
  EXPECT_EQ(RandomNameDraw::RandomName([](int32_t, int32_t hi) { return hi - 1; }), "Cy");
}

// Without an argument the name is drawn from the engine's shared generator, so seeding that
// generator must fix the whole sequence. Thirty draws from six names make an accidental match
// between two seeds practically impossible.
TEST_F(TableRulesTest, ASeededRunDrawsTheSameNames) {
  folders.WriteBuiltIn("Randomname", "1000\tA\t0\n1001\tB\t0\n1002\tC\t0\n2000\tx\t1\n2001\ty\t1\n");
  auto run = [](uint32_t seed) {
    eng::Random::InitState(seed);
    std::vector<std::string> draws;
    for (int i = 0; i < 30; ++i) draws.push_back(RandomNameDraw::RandomName());
    return draws;
  };
  const std::vector<std::string> first = run(99);
  EXPECT_EQ(run(99), first);
  EXPECT_NE(run(100), first);
}

}  // namespace
}  // namespace QvGame::Table

#pragma GCC diagnostic pop
