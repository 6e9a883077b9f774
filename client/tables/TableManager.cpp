#include "tables/TableManager.h"

#include <ios>
#include <vector>

#include "core/LogModule.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/NextFrame.h"
#include "engine/TextAsset.h"

namespace QvGame::Table {

namespace {

constexpr std::string_view kUpdatedTablesFolder = "/tables/";
constexpr std::string_view kUpdatedSuffix = ".txt";
constexpr std::string_view kBuiltInFolder = "tables/";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// Splits at every line feed and every tab in one pass; empty lines are skipped.
bool ReadRows(std::string_view text, const TableManager::SerializableTable& parser) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> cells;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t cellStart = 0;
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? data[i] : '\n';
    if (c != '\t' && c != '\n') continue;
    cells.emplace_back(data + cellStart, i - cellStart);
    cellStart = i + 1;
    if (c == '\t') continue;
    // A line feed ends the line; the piece after the last one is empty when the file ends in one.
    const bool emptyLine = cells.size() == 1 && cells.front().empty();
    if (!emptyLine) {
      if (cells.front().empty()) return false;
      parser(TableValues(cells).subspan(1), cells.front());
    }
    cells.clear();
  }
  return true;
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

bool TableManager::ReaderPList(const std::string& fileName, const SerializableTable& parser) {
  const std::string_view base = std::string_view(fileName).substr(0, fileName.find('.'));
  const std::string updated = UpdatedCopyPath(base);
  if (eng::File::Exists(updated)) {
    eng::Debug::Log(kReadingUpdatedCopy);
    const std::optional<std::string> text = eng::File::ReadAllText(updated);
    if (!text) throw std::ios_base::failure("cannot read the updated table copy " + updated);
    return ReadRows(*text, parser);
  }
  eng::Debug::Log(kReadingBuiltInCopy);
  const std::shared_ptr<eng::TextAsset> asset = eng::TextAsset::Load(BuiltInResourceName(base));
  if (!asset) return false;
  return ReadRows(asset->text(), parser);
}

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
