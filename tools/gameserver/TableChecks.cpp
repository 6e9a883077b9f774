/*
 * Walks the game tables once and throws at the first missing row or cell that breaks a rule. Check
 * builds one Checker, which refers to the tables and their folder name, and passes it to four
 * groups of rules in turn: shops and draws, tasks, stages, cards. A group loops over rows and
 * hands the Checker a condition with the row id, column and value, so the wording of an error is
 * made in one place. Nothing is changed or collected; a normal return means that every rule held.
 */
#include "TableChecks.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "GameRules.h"
#include "GameTables.h"

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::Tab_Copy;
using QvGame::Table::Tab_Copydetail;
using QvGame::Table::Tab_Evolve;
using QvGame::Table::Tab_GambleCost;
using QvGame::Table::Tab_PvpShop;
using QvGame::Table::Tab_Quest;

// The GambleCost rows the draws read by kind: friendship points, diamonds.
constexpr int32_t kDrawPriceRows[] = {0, 1};
// A reward or an amount column's "none".
constexpr int32_t kNone = -1;

// Names one cell of an array column for an error, counting from 0: column Subcopy with index 2
// gives "Subcopy[2]".
std::string Element(std::string_view column, int index) {
  return std::string(column) + "[" + std::to_string(index) + "]";
}

// Reads the rules off the tables in a fixed order and stops at the first one broken.
class Checker {
 public:
  // Keeps references, not copies, so the tables and the folder string must outlive the Checker.
  Checker(const GameTables& tables, const std::string& dir) : tables_(tables), dir_(dir) {}

  // The cell of the row breaks the rule unless ok.
  template <class Row>
  void Expect(bool ok, int32_t id, std::string_view column, int32_t value, std::string_view rule) const {
    // The message is built only on failure, but the caller's arguments are evaluated on each call,
    // even when ok is true.
    if (!ok)
      throw std::runtime_error(Where<Row>() + ", row " + std::to_string(id) + ", column " + std::string(column) + ": " +
                               std::to_string(value) + "; " + std::string(rule) + ". " + kMend);
  }
  // A row the rules read by its id.
  template <class Row>
  void ExpectRow(const GameTables::Table<Row>& table, int32_t id, std::string_view why) const {
    // Once this returns the row is known to be there, so a caller may dereference Find's result
    // without a test.
    if (!table.Contains(id))
      throw std::runtime_error(Where<Row>() + ", row " + std::to_string(id) + ": missing; " + std::string(why) + ". " +
                               kMend);
  }
  // Calls test(id, row) in the order Ids gives. Find's result is dereferenced untested because the
  // id comes from the same table.
  template <class Row, class Test>
  void EachRow(const GameTables::Table<Row>& table, Test test) const {
    for (const int32_t id : GameTables::Ids(table)) test(id, *table.Find(id));
  }

  // A value that names a row of another table: none at or below 0, else that row.
  template <class Row, class Named>
  void ExpectNamed(const GameTables::Table<Named>& named, int32_t id, std::string_view column, int32_t value,
                   std::string_view what) const {
    // Row is spelled out by the caller and picks the file the error names, while Named is deduced
    // from the table passed in. A value of -1 or 0 skips the lookup; 57 needs a row 57.
    Expect<Row>(value <= 0 || named.Contains(value), id, column, value,
                std::string(what) + " needs a row in " + Named::GetInstanceFile() + " (0 or below for none)");
  }

  const GameTables& tables() const { return tables_; }

 private:
  static constexpr const char* kMend =
      "The server's rules need it: mend the row, or restore the file from the client's tables (resources/tables)";

  template <class Row>
  std::string Where() const {
    return "table file " + dir_ + "/" + Row::GetInstanceFile();
  }

  const GameTables& tables_;
  const std::string& dir_;
};

void CheckShops(const Checker& c) {
  const GameTables& t = c.tables();
  c.EachRow(t.PvpShop(), [&](int32_t id, const Tab_PvpShop& row) {
    c.Expect<Tab_PvpShop>(row.get_Score() > 0, id, "Score", row.get_Score(), "a price must be above 0");
    // The numbers in the error text repeat the two constants, so they have to change together.
    c.Expect<Tab_PvpShop>(row.get_Type() == GameRules::kPvpShopItems || row.get_Type() == GameRules::kPvpShopDiamonds,
                          id, "Type", row.get_Type(), "a row sells attack trainings (1) or diamonds (2)");
    c.Expect<Tab_PvpShop>(row.get_Num() > 0, id, "Num", row.get_Num(), "what a row sells must be above 0");
  });
  for (const int32_t kind : kDrawPriceRows) {
    // Must come before the Find below, whose result is dereferenced without a null test.
    c.ExpectRow(t.GambleCost(), kind, "a draw kind's prices");
    const Tab_GambleCost& row = *t.GambleCost().Find(kind);
    c.Expect<Tab_GambleCost>(row.get_OneCost() > 0, kind, "OneCost", row.get_OneCost(), "a price must be above 0");
    c.Expect<Tab_GambleCost>(row.get_TenCost() > 0, kind, "TenCost", row.get_TenCost(), "a price must be above 0");
  }
  // One rule set for both draw tables: Row is deduced from the table, and a row type with
  // get_CardID and get_Pro fits.
  const auto offers = [&]<class Row>(const GameTables::Table<Row>& table) {
    c.EachRow(table, [&](int32_t id, const Row& row) {
      // Contains is asked directly, not through ExpectNamed, because a draw has no "none": a
      // CardID of 0 gets no exemption here.
      c.Expect<Row>(t.Card().Contains(row.get_CardID()), id, "CardID", row.get_CardID(),
                    "a draw's card needs a row in " + Tab_Card::GetInstanceFile());
      c.Expect<Row>(row.get_Pro() > 0, id, "Pro", row.get_Pro(), "a draw's weight must be above 0");
    });
  };
  offers(t.FriendGamble());
  offers(t.DollarGamble());
}

void CheckTasks(const Checker& c) {
  const GameTables& t = c.tables();
  c.EachRow(t.Quest(), [&](int32_t id, const Tab_Quest& row) {
    c.ExpectNamed<Tab_Quest>(t.Card(), id, "RewardID", row.get_RewardID(), "a reward card");
    // The column's name travels with its value, so a failure in the loop names the right cell.
    const struct {
      const char* column;
      int32_t value;
    } amounts[] = {{"RewardGold", row.get_RewardGold()},
                   {"RewardDollar", row.get_RewardDollar()},
                   {"RewardPower", row.get_RewardPower()},
                   {"AttitemNUM", row.get_AttitemNUM()},
                   {"HpitemNUM", row.get_HpitemNUM()}};
    // A reward card alone is enough: with all five amounts at -1 or 0, RewardID 12 passes if card
    // 12 exists, while RewardID -1 fails the last rule.
    bool gives = row.get_RewardID() > 0;
    for (const auto& amount : amounts) {
      // Both -1 and 0 pass here and both count as giving nothing below; -2 is refused.
      c.Expect<Tab_Quest>(amount.value >= kNone, id, amount.column, amount.value,
                          "a reward is -1 for none or an amount of 0 or more");
      gives = gives || amount.value > 0;
    }
    // The rule spans six columns but an error names one cell, so RewardGold stands for the group.
    c.Expect<Tab_Quest>(gives, id, "RewardGold", row.get_RewardGold(),
                        "a task gives something when claimed: one of RewardGold, RewardDollar, RewardPower, RewardID, "
                        "AttitemNUM and HpitemNUM above 0");
  });
  // The training items that tasks, the ranked shop and strengthening hand out.
  for (const int32_t item : {GameRules::kAttackItem, GameRules::kHpItem})
    c.ExpectRow(t.Item(), item, "a training item the rules give and spend");
}

// Checks the link between chapters and stages from both sides. The first loop finds a chapter
// entry that points at a missing stage or at another chapter's; the second finds a stage that its
// own chapter does not list. Either loop alone would miss the other case.
void CheckStages(const Checker& c) {
  const GameTables& t = c.tables();
  c.EachRow(t.Copy(), [&](int32_t id, const Tab_Copy& row) {
    for (int i = 0; i < Tab_Copy::kSubcopyLength; ++i) {
      const int32_t stage = row.GetSubcopybyIndex(i);
      // Entries at 0 or below are empty; the loop goes on instead of stopping, so gaps between
      // stages are allowed.
      if (stage <= 0) continue;
      const Tab_Copydetail* detail = t.Copydetail().Find(stage);
      // The null test comes first, so a missing row and a wrong father fail under the same rule.
      // If chapter 3 lists stage 301 and row 301 has Copyfather 4, this throws.
      c.Expect<Tab_Copy>(
          detail && detail->get_Copyfather() == id, id, Element("Subcopy", i), stage,
          "a chapter's stage needs a row in " + Tab_Copydetail::GetInstanceFile() + " whose Copyfather is the chapter");
    }
    // The time rules below are for activity chapters, and a first CopyType of 0 exempts the
    // chapter. The return leaves the lambda for this row only.
    if (row.GetCopyTypebyIndex(0) == 0) return;
    c.Expect<Tab_Copy>(row.get_Starttime() >= 0, id, "Starttime", row.get_Starttime(),
                       "an activity chapter opens in 0 seconds or more");
    c.Expect<Tab_Copy>(row.get_Times() >= 0, id, "Times", row.get_Times(),
                       "an activity chapter closes in 0 seconds or more");
    // Starttime 0 with Times 0 is refused; 0 with 3600 passes, and so does 3600 with 0.
    c.Expect<Tab_Copy>(row.get_Starttime() > 0 || row.get_Times() > 0, id, "Times", row.get_Times(),
                       "an activity chapter open now (Starttime 0) closes after a time above 0");
  });
  c.EachRow(t.Copydetail(), [&](int32_t id, const Tab_Copydetail& row) {
    const Tab_Copy* chapter = t.Copy().Find(row.get_Copyfather());
    bool listed = false;
    // Without a chapter row the loop does not run and listed stays false, so the next rule also
    // catches a Copyfather that names no row.
    for (int i = 0; chapter && i < Tab_Copy::kSubcopyLength; ++i)
      listed = listed || chapter->GetSubcopybyIndex(i) == id;
    c.Expect<Tab_Copydetail>(
        listed, id, "Copyfather", row.get_Copyfather(),
        "a stage's chapter needs a row in " + Tab_Copy::GetInstanceFile() + " that lists the stage");
    for (const auto& [column, value] :
         {std::pair{"CostValue", row.get_CostValue()}, std::pair{"CopyGold", row.get_CopyGold()},
          std::pair{"CopyExprience", row.get_CopyExprience()}})
      c.Expect<Tab_Copydetail>(value >= 0, id, column, value, "a stage's cost and pay are 0 or more");
    for (int i = 0; i < Tab_Copydetail::kDropItemLength; ++i)
      c.ExpectNamed<Tab_Copydetail>(t.Item(), id, Element("DropItem", i), row.GetDropItembyIndex(i), "a dropped item");
    // Each enemy column has its own accessor; pointers to member functions let one loop read all
    // three. The length of Fight1 bounds them all, so the three columns must stay equally long.
    const struct {
      const char* column;
      int32_t (Tab_Copydetail::*enemy)(int) const;
    } fights[] = {{"Fight1", &Tab_Copydetail::GetFight1byIndex},
                  {"Fight2", &Tab_Copydetail::GetFight2byIndex},
                  {"Fight3", &Tab_Copydetail::GetFight3byIndex}};
    for (const auto& fight : fights)
      for (int i = 0; i < Tab_Copydetail::kFight1Length; ++i)
        c.ExpectNamed<Tab_Copydetail>(t.Card(), id, Element(fight.column, i), (row.*fight.enemy)(i), "an enemy card");
  });
}

void CheckCards(const Checker& c) {
  const GameTables& t = c.tables();
  c.EachRow(t.Card(), [&](int32_t id, const Tab_Card& row) {
    // The card table is checked against itself here, with 0 or below for a card that does not
    // evolve.
    c.ExpectNamed<Tab_Card>(t.Card(), id, "NextCard", row.get_NextCard(), "an evolution's card");
    c.Expect<Tab_Card>(row.get_MaxLevel() >= 1, id, "MaxLevel", row.get_MaxLevel(),
                       "a card's highest level is 1 or more");
    // Both bounds matter: with MaxLevel 30 a LevelBase of 1 to 30 passes, and 0 or 31 is refused.
    c.Expect<Tab_Card>(row.get_LevelBase() >= 1 && row.get_LevelBase() <= row.get_MaxLevel(), id, "LevelBase",
                       row.get_LevelBase(), "a card's first level lies between 1 and its MaxLevel");
  });
  c.EachRow(t.Evolve(), [&](int32_t id, const Tab_Evolve& row) {
    // An evolution may fill fewer places than the column has, since ExpectNamed lets 0 and below
    // pass.
    for (int i = 0; i < Tab_Evolve::kCardIDLength; ++i)
      c.ExpectNamed<Tab_Evolve>(t.Card(), id, Element("CardID", i), row.GetCardIDbyIndex(i), "an evolution material");
  });
}

}  // namespace

// The order of the calls settles which fault is reported when there are several: one in the shops
// hides those in tasks, stages and cards until it is mended.
void TableChecks::Check(const GameTables& tables, const std::string& tablesDir) {
  const Checker checker(tables, tablesDir);
  CheckShops(checker);
  CheckTasks(checker);
  CheckStages(checker);
  CheckCards(checker);
}
