#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Coroutine.h"
#include "tables/TableMap.h"
#include "tables/TableRows.h"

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
// the data folder overriding the built-in one. Main thread only. Errors of a bad file propagate
// to the caller: TableException, TextConvert's number errors and DuplicateKeyException.
class TableManager {
 public:
  // Receives each line's cells after the first, and the first cell (the id).
  using SerializableTable = std::function<void(TableValues values, std::string_view key)>;

  // Reads the table named fileName (only the part before its first point counts) and hands every
  // row to parser. False when a line has an empty id or neither copy exists; true otherwise, also
  // for a file without rows.
  static bool ReaderPList(const std::string& fileName, const SerializableTable& parser);

  // The resource updater's work folder below the data folder; it unpacks an update there, and
  // an update's tables lie in its "tables" folder as they do among the built-in resources.
  static constexpr std::string_view kUpdateWorkFolder = "ResUpdate";
  // Where the resource updater delivers a table's updated copy:
  // "<data folder>/ResUpdate/tables/<base>.txt".
  static std::string UpdatedCopyPath(std::string_view baseName);
  // The built-in copy's resource name: "tables/<base>".
  static std::string BuiltInResourceName(std::string_view baseName);

  // The two warning lines; exactly one is written per read, naming no table.
  static constexpr std::string_view kReadingUpdatedCopy = "Reading the updated copy of a data table";
  static constexpr std::string_view kReadingBuiltInCopy = "Reading the built-in copy of a data table";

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
