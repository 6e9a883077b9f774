#include "tables/TableManager.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "core/LogModule.h"
#include "core/TextConvert.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/NextFrame.h"
#include "engine/Reset.h"
#include "engine/TextAsset.h"
#include "tables/TableException.h"
#include "tables/TableText.h"

namespace QvGame::Table {

namespace {

constexpr std::string_view kUpdatedTablesFolder = "/tables/";
constexpr std::string_view kUpdatedSuffix = ".txt";
constexpr std::string_view kBuiltInFolder = "tables/";

// A registered table: the rows read, and, when they came from the updated copy, the built-in
// copy's rows, read on the first lookup the updated copy cannot answer.
template <class Row>
struct Registered {
  TableMap<Row> rows;
  bool fromUpdatedCopy = false;
  bool builtInRead = false;
  TableMap<Row> builtIn;
  // The ids taken from the built-in copy so far, each logged once.
  std::unordered_set<int32_t> taken;
};

template <class Row>
Registered<Row>& Store() {
  static Registered<Row> table;
  return table;
}

// What a table must hold as a whole for the game to use it, beyond each row's own shape.
template <class Row>
std::optional<std::string> WholeTableFault(const TableMap<Row>&) {
  return std::nullopt;
}
// The chapter list is laid out from the rows: without its first chapter it would open on a later
// one that the player cannot enter.
template <>
std::optional<std::string> WholeTableFault(const TableMap<Tab_Copy>& rows) {
  const std::string first = std::to_string(TableManager::kFirstChapterId);
  const Tab_Copy* chapter = rows.Find(TableManager::kFirstChapterId);
  if (!chapter) return "it has no row " + first + ", the first chapter of the stage list";
  if (chapter->GetCopyTypebyIndex(0) != 0)
    return "its row " + first + ", the first chapter of the stage list, is not a normal chapter";
  return std::nullopt;
}

// Reads the table's file into rows through its row class's parser.
template <class Row>
bool LoadRows(Row& owner, TableMap<Row>& table, bool* fromUpdatedCopy) {
  const std::string file = Row::GetInstanceFile();
  const size_t before = table.size();
  std::string failure;
  const bool read = TableManager::ReaderPList(
      file, [&owner, &table](TableValues values, std::string_view key) { owner.SerializableTable(values, key, table); },
      [&table, before] { table.Truncate(before); }, &failure, fromUpdatedCopy,
      [&table] { return WholeTableFault(table); });
  if (!read) throw TableException::ErrorReader(TableException::kReadFailure, {file, failure});
  return true;
}

// Reads the table into the registry whether or not it holds rows; the count of rows it holds.
template <class Row>
size_t LoadRegistered() {
  Registered<Row>& table = Store<Row>();
  Row owner;
  LoadRows(owner, table.rows, &table.fromUpdatedCopy);
  return table.rows.size();
}

template <class Row>
const TableMap<Row>& Loaded() {
  if (Store<Row>().rows.empty()) LoadRegistered<Row>();
  return Store<Row>().rows;
}

TableManager::DamagedInstall& DamagedInstallHandler() {
  static TableManager::DamagedInstall handler;
  static const bool hooked = (eng::OnReset([] { handler = nullptr; }), true);
  (void)hooked;
  return handler;
}

void TellDamagedInstall(const std::string& fileName, const std::string& fault) {
  if (const TableManager::DamagedInstall& handler = DamagedInstallHandler()) handler(fileName, fault);
}

// Hands the updated copy's rows to parser; why it cannot be used, or nothing once it was read
// whole.
std::optional<std::string> ReadUpdated(const std::string& path, const TableManager::SerializableTable& parser,
                                       const TableManager::WholeFault& wholeFault) {
  const eng::File::Content content = eng::File::Read(path);
  if (!content.text) return content.error;
  size_t rows = 0;
  std::optional<std::string> fault;
  try {
    fault =
        TableText::ReadRows(*content.text, "the updated copy " + path, [&](TableValues values, std::string_view key) {
          ++rows;
          parser(values, key);
        });
  } catch (const std::exception& e) {
    fault = e.what();
  }
  if (fault) return "it cannot be read whole (" + *fault + ")";
  if (rows == 0) return std::string("it holds no rows");
  if (wholeFault) return wholeFault();
  return std::nullopt;
}

// Hands the built-in copy's rows to parser; the fault that stopped it, or nothing. An error the
// parser raises propagates.
std::optional<std::string> ReadBuiltIn(const std::string& builtIn, const TableManager::SerializableTable& parser) {
  const std::shared_ptr<eng::TextAsset> asset = eng::TextAsset::Load(builtIn);
  if (!asset) return "there is no built-in copy " + builtIn;
  return TableText::ReadRows(asset->text(), "the built-in copy " + builtIn, parser);
}

// The tables whose ids the game draws or walks to find out which rows there are (notices, names,
// the ranked bands and shop): an update may mean to have fewer, so their lookups keep to the copy
// that was read.
template <class Row>
constexpr bool kIdsProbed = false;
template <>
constexpr bool kIdsProbed<Tab_Rollingnotice> = true;
template <>
constexpr bool kIdsProbed<Tab_ShopNotice> = true;
template <>
constexpr bool kIdsProbed<Tab_Randomname> = true;
template <>
constexpr bool kIdsProbed<Tab_PvpScore> = true;
template <>
constexpr bool kIdsProbed<Tab_PvpShop> = true;

// The row with that id; one the updated copy lacks comes from the built-in copy, with an error
// line the first time, but in the tables whose ids are probed.
template <class Row>
const Row* FindRow(int32_t id) {
  const TableMap<Row>& rows = Loaded<Row>();
  if (const Row* row = rows.Find(id)) return row;
  Registered<Row>& table = Store<Row>();
  if (kIdsProbed<Row> || !table.fromUpdatedCopy) return nullptr;
  const auto named = [] {
    const std::string file = Row::GetInstanceFile();
    return std::pair(file, file.substr(0, file.find('.')));
  };
  if (!table.builtInRead) {
    table.builtInRead = true;
    const auto [file, base] = named();
    std::optional<std::string> fault;
    Row owner;
    try {
      fault = ReadBuiltIn(TableManager::BuiltInResourceName(base), [&](TableValues values, std::string_view key) {
        owner.SerializableTable(values, key, table.builtIn);
      });
    } catch (const std::exception& e) {
      fault = e.what();
    }
    if (fault) {
      table.builtIn.Clear();
      eng::Debug::LogError("Table file " + file + ": the built-in copy cannot be read (" + *fault +
                           "), so the rows the updated copy " + TableManager::UpdatedCopyPath(base) +
                           " lacks cannot be taken from it. Install the game again.");
    }
  }
  const Row* row = table.builtIn.Find(id);
  if (row && table.taken.insert(id).second) {
    const auto [file, base] = named();
    eng::Debug::LogError("Table file " + file + ": the updated copy " + TableManager::UpdatedCopyPath(base) +
                         " has no row " + std::to_string(id) +
                         ", which the game asks for; it is read from the built-in copy. Replace the updated copy "
                         "with a whole one.");
  }
  return row;
}

}  // namespace

std::string TableManager::UpdatedCopyPath(std::string_view baseName) {
  std::string path = eng::Application::persistentDataPath();
  path.append("/").append(kUpdateWorkFolder).append(kUpdatedTablesFolder).append(baseName).append(kUpdatedSuffix);
  return path;
}

std::string TableManager::BuiltInResourceName(std::string_view baseName) {
  return std::string(kBuiltInFolder).append(baseName);
}

void TableManager::SetDamagedInstallHandler(DamagedInstall handler) { DamagedInstallHandler() = std::move(handler); }

bool TableManager::ReaderPList(const std::string& fileName, const SerializableTable& parser,
                               const std::function<void()>& forgetRows, std::string* failure, bool* fromUpdatedCopy,
                               const WholeFault& wholeFault) {
  const std::string_view base = std::string_view(fileName).substr(0, fileName.find('.'));
  const std::string updated = UpdatedCopyPath(base);
  if (fromUpdatedCopy) *fromUpdatedCopy = false;
  // Whatever stands at the updated copy's path is meant as one: a folder or a FIFO there is
  // named, not passed over.
  if (eng::File::Present(updated)) {
    eng::Debug::Log(kReadingUpdatedCopy);
    const std::optional<std::string> fault = ReadUpdated(updated, parser, wholeFault);
    if (!fault) {
      if (fromUpdatedCopy) *fromUpdatedCopy = true;
      return true;
    }
    forgetRows();
    eng::Debug::LogError("Table file " + fileName + ": the updated copy " + updated + " is not used, as " + *fault +
                         "; the built-in copy is read instead. Remove the updated copy or replace it with a sound "
                         "one.");
  }
  eng::Debug::Log(kReadingBuiltInCopy);
  std::optional<std::string> fault;
  try {
    fault = ReadBuiltIn(BuiltInResourceName(base), parser);
  } catch (const std::exception& e) {
    TellDamagedInstall(fileName, e.what());
    throw;
  }
  if (!fault && wholeFault) {
    // Kept, the rows would lay out what the game cannot use; without them each access asks again.
    if ((fault = wholeFault())) forgetRows();
  }
  if (!fault) return true;
  TellDamagedInstall(fileName, *fault);
  if (failure) *failure = std::move(*fault);
  return false;
}

// The row classes' loaders read the engine's files, so they live here rather than with the rows.
#define TABLE_COL(kind, name, position, ...)
#define TABLE_ARR(kind, name, length, first, stride, ...)
#define TABLE_ROW(Name, count, columns) \
  bool Tab_##Name::LoadTable(TableMap<Tab_##Name>& table) { return LoadRows(*this, table, nullptr); }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

#define TABLE_ACCESSORS(Name)                                                            \
  const TableMap<Tab_##Name>& TableManager::Get##Name() { return Loaded<Tab_##Name>(); } \
  const Tab_##Name* TableManager::Get##Name##ByID(int32_t id) { return FindRow<Tab_##Name>(id); }
TABLE_REGISTRY(TABLE_ACCESSORS)
#undef TABLE_ACCESSORS

eng::Coroutine TableManager::InitTable() {
#define TABLE_INIT(Name)                                                                                        \
  {                                                                                                             \
    const std::string loaded[] = {Tab_##Name::GetInstanceFile(), std::to_string(LoadRegistered<Tab_##Name>())}; \
    LogModule::DebugLog("{0}: {1} rows", loaded);                                                               \
    co_await eng::NextFrame{};                                                                                  \
  }
  TABLE_REGISTRY(TABLE_INIT)
#undef TABLE_INIT
}

void TableManager::ResetAll() {
#define TABLE_RESET(Name) Store<Tab_##Name>() = {};
  TABLE_REGISTRY(TABLE_RESET)
#undef TABLE_RESET
}

}  // namespace QvGame::Table
