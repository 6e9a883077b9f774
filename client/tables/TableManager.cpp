#include "tables/TableManager.h"

#include <optional>
#include <vector>

#include "core/LogModule.h"
#include "core/TextConvert.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"
#include "engine/NextFrame.h"
#include "engine/TextAsset.h"
#include "tables/DuplicateKeyException.h"
#include "tables/TableException.h"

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

// Rethrows the row's fault being handled, of the same type, its message told where it was met.
[[noreturn]] void RethrowAt(const std::string& where) {
  try {
    throw;
  } catch (const TableException& e) {
    throw TableException(e.what() + where);
  } catch (const TextConvert::FormatException& e) {
    throw TextConvert::FormatException(e.what() + where);
  } catch (const TextConvert::OverflowException& e) {
    throw TextConvert::OverflowException(e.what() + where);
  } catch (const DuplicateKeyException& e) {
    throw DuplicateKeyException(e.id(), e.what() + where);
  }
}

// Splits at every line feed and every tab in one pass; empty lines are skipped. The fault that
// stopped the read (a line without an id), or nothing. copy names the text in messages.
std::optional<std::string> ReadRows(std::string_view text, const std::string& copy,
                                    const TableManager::SerializableTable& parser) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> cells;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t cellStart = 0;
  size_t line = 1;
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? data[i] : '\n';
    if (c != '\t' && c != '\n') continue;
    cells.emplace_back(data + cellStart, i - cellStart);
    cellStart = i + 1;
    if (c == '\t') continue;
    // A line feed ends the line; the piece after the last one is empty when the file ends in one.
    const bool emptyLine = cells.size() == 1 && cells.front().empty();
    if (!emptyLine) {
      const auto where = [&] { return "line " + std::to_string(line) + " of " + copy; };
      if (cells.front().empty()) return where() + " has no id";
      try {
        parser(TableValues(cells).subspan(1), cells.front());
      } catch (...) {
        RethrowAt(" (" + where() + ")");
      }
    }
    cells.clear();
    ++line;
  }
  return std::nullopt;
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
      fault = text ? ReadRows(*text, "the updated copy " + updated, parser) : "the file cannot be read";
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
  std::optional<std::string> fault =
      asset ? ReadRows(asset->text(), "the built-in copy " + builtIn, parser) : "there is no built-in copy " + builtIn;
  if (fault && failure) *failure = std::move(*fault);
  return !fault;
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
