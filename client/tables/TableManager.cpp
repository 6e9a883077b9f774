#include "tables/TableManager.h"

#include <ios>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/TextAsset.h"

namespace QvGame::Table {

namespace {

constexpr std::string_view kUpdatedFolder = "/";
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

// Splits at every line feed and every tab; empty lines are skipped.
bool ReadRows(std::string_view text, const TableManager::SerializableTable& parser) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> cells;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    cells.clear();
    size_t start = 0;
    while (true) {
      const size_t tab = line.find('\t', start);
      if (tab == std::string_view::npos) {
        cells.push_back(line.substr(start));
        break;
      }
      cells.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    if (cells.front().empty()) return false;
    parser(TableValues(cells).subspan(1), cells.front());
  }
  return true;
}

}  // namespace

std::string TableManager::UpdatedCopyPath(std::string_view baseName) {
  std::string path = eng::Application::persistentDataPath();
  path.append(kUpdatedFolder).append(baseName).append(kUpdatedSuffix);
  return path;
}

std::string TableManager::BuiltInResourceName(std::string_view baseName) {
  return std::string(kBuiltInFolder).append(baseName);
}

bool TableManager::ReaderPList(const std::string& fileName, const SerializableTable& parser) {
  const std::string_view base = std::string_view(fileName).substr(0, fileName.find('.'));
  const std::string updated = UpdatedCopyPath(base);
  if (eng::File::Exists(updated)) {
    eng::Debug::LogWarning(kReadingUpdatedCopy);
    const std::optional<std::string> text = eng::File::ReadAllText(updated);
    if (!text) throw std::ios_base::failure("cannot read the updated table copy " + updated);
    return ReadRows(*text, parser);
  }
  eng::Debug::LogWarning(kReadingBuiltInCopy);
  const std::shared_ptr<eng::TextAsset> asset = eng::TextAsset::Load(BuiltInResourceName(base));
  if (!asset) return false;
  return ReadRows(asset->text(), parser);
}

#define TABLE_ACCESSORS(Name)                                                                   \
  const TableMap<Tab_##Name>& TableManager::Get##Name() { return Loaded<Tab_##Name>(); }       \
  const Tab_##Name* TableManager::Get##Name##ByID(int32_t id) { return Get##Name().Find(id); }
TABLE_REGISTRY(TABLE_ACCESSORS)
#undef TABLE_ACCESSORS

void TableManager::ResetAll() {
#define TABLE_RESET(Name) Store<Tab_##Name>().Clear();
  TABLE_REGISTRY(TABLE_RESET)
#undef TABLE_RESET
}

}  // namespace QvGame::Table
