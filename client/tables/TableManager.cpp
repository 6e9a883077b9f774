#include "tables/TableManager.h"

#include <optional>

#include "core/LogModule.h"
#include "core/TextConvert.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/NextFrame.h"
#include "engine/TextAsset.h"
#include "tables/TableException.h"
#include "tables/TableText.h"

namespace QvGame::Table {

namespace {

constexpr std::string_view kUpdatedTablesFolder = "/tables/";
constexpr std::string_view kUpdatedSuffix = ".txt";
constexpr std::string_view kBuiltInFolder = "tables/";

template <class Row>
TableMap<Row>& Store() {
  static TableMap<Row> map;
  return map;
}

template <class Row>
const TableMap<Row>& Loaded() {
  TableMap<Row>& map = Store<Row>();
  if (map.empty()) {
    Row owner;
    owner.LoadTable(map);
  }
  return map;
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

bool TableManager::ReaderPList(const std::string& fileName, const SerializableTable& parser,
                               const std::function<void()>& forgetRows, std::string* failure) {
  const std::string_view base = std::string_view(fileName).substr(0, fileName.find('.'));
  const std::string updated = UpdatedCopyPath(base);
  if (eng::File::Exists(updated)) {
    eng::Debug::Log(kReadingUpdatedCopy);
    std::optional<std::string> fault;
    try {
      const std::optional<std::string> text = eng::File::ReadAllText(updated);
      fault = text ? TableText::ReadRows(*text, "the updated copy " + updated, parser) : "the file cannot be read";
    } catch (const std::exception& e) {
      fault = e.what();
    }
    if (!fault) return true;
    forgetRows();
    eng::Debug::LogError(
        "Table file " + fileName + ": the updated copy " + updated + " is not used, as it cannot be read whole (" +
        *fault + "); the built-in copy is read instead. Remove the updated copy or replace it with a sound one.");
  }
  eng::Debug::Log(kReadingBuiltInCopy);
  const std::string builtIn = BuiltInResourceName(base);
  const std::shared_ptr<eng::TextAsset> asset = eng::TextAsset::Load(builtIn);
  std::optional<std::string> fault = asset ? TableText::ReadRows(asset->text(), "the built-in copy " + builtIn, parser)
                                           : "there is no built-in copy " + builtIn;
  if (fault && failure) *failure = std::move(*fault);
  return !fault;
}

// The row classes' loaders read the engine's files, so they live here rather than with the rows.
#define TABLE_COL(kind, name, position)
#define TABLE_ARR(kind, name, length, first, stride)
#define TABLE_ROW(Name, count, columns)                                                                            \
  bool Tab_##Name::LoadTable(TableMap<Tab_##Name>& table) {                                                        \
    const std::string file = GetInstanceFile();                                                                    \
    const size_t before = table.size();                                                                            \
    std::string failure;                                                                                           \
    const bool read = TableManager::ReaderPList(                                                                   \
        file, [this, &table](TableValues values, std::string_view key) { SerializableTable(values, key, table); }, \
        [&table, before] { table.Truncate(before); }, &failure);                                                   \
    if (!read) throw TableException::ErrorReader(TableException::kReadFailure, {file, failure});                   \
    return true;                                                                                                   \
  }
#include "tables/TableSchema.def"
#undef TABLE_ROW
#undef TABLE_ARR
#undef TABLE_COL

#define TABLE_ACCESSORS(Name)                                                            \
  const TableMap<Tab_##Name>& TableManager::Get##Name() { return Loaded<Tab_##Name>(); } \
  const Tab_##Name* TableManager::Get##Name##ByID(int32_t id) { return Get##Name().Find(id); }
TABLE_REGISTRY(TABLE_ACCESSORS)
#undef TABLE_ACCESSORS

eng::Coroutine TableManager::InitTable() {
#define TABLE_INIT(Name)                                                                                        \
  {                                                                                                             \
    Tab_##Name owner;                                                                                           \
    if (owner.LoadTable(Store<Tab_##Name>())) {                                                                 \
      const std::string loaded[] = {Tab_##Name::GetInstanceFile(), std::to_string(Store<Tab_##Name>().size())}; \
      LogModule::DebugLog("{0}: {1} rows", loaded);                                                             \
    }                                                                                                           \
    co_await eng::NextFrame{};                                                                                  \
  }
  TABLE_REGISTRY(TABLE_INIT)
#undef TABLE_INIT
}

void TableManager::ResetAll() {
#define TABLE_RESET(Name) Store<Tab_##Name>().Clear();
  TABLE_REGISTRY(TABLE_RESET)
#undef TABLE_RESET
}

}  // namespace QvGame::Table
