#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Coroutine.h"
#include "tables/TableMap.h"
#include "tables/TableRows.h"
#include "tables/TableText.h"

namespace QvGame::Table {

// The registered tables in registry order. Tab_CardCopyheti, Tab_SkillEffect and Tab_StrFilter
// have row classes but no registry entry, so nothing ever loads them.
// clang-format off
#define TABLE_REGISTRY(X)                                                                       \
  X(TableModel) X(Appearance) X(Audio) X(Btninfo) X(Buff) X(BuffEffect) X(Card) X(Cardexperience) \
  X(Cardgroup) X(Copy) X(Copydetail) X(Copysurprise) X(DollarGamble) X(Drop) X(Effect) X(Evolve)  \
  X(FriendGamble) X(GambleCost) X(Iap) X(Idexperience) X(Item) X(Language) X(Leaderskill)         \
  X(Popup) X(PvpGenerate) X(PvpScore) X(PvpShop) X(Quest) X(Randomname) X(Rollingnotice)          \
  X(Servers) X(ShopNotice) X(Shopping) X(Skill) X(SkillDisplay) X(Skillbasicchance) X(Skillgroup) \
  X(Skillupdate) X(StarGamble)
// clang-format on

// The single access point of the game data. Each table is read from its file on the first access
// that finds it empty (so a file without rows is read again on every access), an updated copy in
// the data folder overriding the built-in one as long as it can be read whole. A row asked for by
// id that an updated copy lacks (one cut short, or missing a row the game names) is taken from
// the built-in copy, with an error line naming the copy and the row; but not in the tables whose
// ids the game probes (Rollingnotice, ShopNotice, Randomname, PvpScore, PvpShop), where an
// update may mean to have fewer rows. Main thread only. Errors of a bad built-in copy propagate
// to the caller: TableException, base::RuntimeText's number errors and DuplicateKeyException, each
// naming the file, the row (or the line) and the column.
class TableManager {
 public:
  // Receives each line's cells after the first, and the first cell (the id).
  using SerializableTable = TableText::SerializableTable;

  // Reads the table named fileName (only the part before its first point counts) and hands every
  // row to parser. An updated copy that cannot be used (empty, not a regular file, unreadable, a
  // line without an id, or any error the parser raises) is not: forgetRows takes back the rows it
  // handed over, an error line names the copy and its fault, and the built-in copy is read
  // instead. False when a line of the built-in copy has an empty id or there is no copy to read,
  // with why in failure; true otherwise, also for a file without rows. An error the parser raises
  // on the built-in copy propagates, of the same type, its message told the line and the copy it
  // was met on; a built-in copy that fails is told to the damaged-install handler first.
  // fromUpdatedCopy tells which copy the rows came from.
  // wholeFault, when given, says what the copy's rows lack as a whole once it is read (a row the
  // game builds a list from): an updated copy that lacks it is not used, as above; a built-in
  // copy that lacks it is a damaged install, its rows are taken back and the result is false.
  using WholeFault = std::function<std::optional<std::string>()>;
  [[nodiscard]] static bool ReaderPList(const std::string& fileName, const SerializableTable& parser,
                                        const std::function<void()>& forgetRows, std::string* failure = nullptr,
                                        bool* fromUpdatedCopy = nullptr, const WholeFault& wholeFault = nullptr);

  // The chapter the stage list starts with: a new account's first stage and the first lessons
  // are in it. A Copy table without it as a normal chapter cannot lay out the stage list, and is
  // read as damaged.
  static constexpr int32_t kFirstChapterId = 1;

  // Told when a table is read from its built-in copy and that copy cannot be read (a damaged
  // install), with the file name and the fault, before the fault goes to the caller. The game
  // sets it once its pop-up boxes can show; an engine reset forgets it.
  using DamagedInstall = std::function<void(const std::string& fileName, const std::string& fault)>;
  static void SetDamagedInstallHandler(DamagedInstall handler);

  // The resource updater's work folder below the data folder; it unpacks an update there, and
  // an update's tables lie in its "tables" folder as they do among the built-in resources.
  static constexpr std::string_view kUpdateWorkFolder = "ResUpdate";
  // Where the resource updater delivers a table's updated copy:
  // "<data folder>/ResUpdate/tables/<base>.txt".
  static std::string UpdatedCopyPath(std::string_view baseName);
  // The built-in copy's resource name: "tables/<base>".
  static std::string BuiltInResourceName(std::string_view baseName);

  // The two lines saying which copy is read, naming no table; an updated copy that is not used is
  // followed by the built-in one's.
  static constexpr std::string_view kReadingUpdatedCopy = "Reading the updated copy of a data table";
  static constexpr std::string_view kReadingBuiltInCopy = "Reading the built-in copy of a data table";

  // Get<Name>ByID answers a row the updated copy lacks from the built-in copy (above); Get<Name>
  // walks the copy that was read.
#define TABLE_ACCESSORS(Name)                     \
  static const TableMap<Tab_##Name>& Get##Name(); \
  static const Tab_##Name* Get##Name##ByID(int32_t id);
  TABLE_REGISTRY(TABLE_ACCESSORS)
#undef TABLE_ACCESSORS

  // Loads every registered table in registry order, one per frame, into what the accessors read,
  // without looking whether a table already holds rows (a loaded one then raises
  // DuplicateKeyException). Nothing starts it: the game loads each table on first use.
  static eng::Coroutine InitTable();

  // For the test harness: forgets every loaded row so that the next access reads again.
  static void ResetAll();
};

}  // namespace QvGame::Table
