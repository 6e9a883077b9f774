/*
 * Turns fuzz bytes into a table file on disk and loads it through TableManager's own getter. The
 * persistent data path is set before the copy's path is asked for, and the manager is reset before
 * and after the load, so that inputs don't share tables. Three exception families are swallowed;
 * anything else escapes and fails the run.
 */
#include "fuzz/TableFuzzInput.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "tables/TableManager.h"

namespace {

using QvGame::Table::TableManager;

struct Table {
  std::string file;
  std::function<void()> load;
};

const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = {
#define FUZZ_TABLE(Name) {QvGame::Table::Tab_##Name::GetInstanceFile(), [] { TableManager::Get##Name(); }},
      TABLE_REGISTRY(FUZZ_TABLE)
#undef FUZZ_TABLE
  };
  return tables;
}

// The process id in the name keeps parallel fuzz processes apart.
const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = [] {
    const auto made = std::filesystem::temp_directory_path() / ("table-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    eng::Application::SetPersistentDataPath(made.string());
    return made;
  }();
  return folder;
}

}  // namespace

void TableFuzzInput::Run(const uint8_t* data, size_t size) {
  DataFolder();
  if (size == 0) {
    return;
  }
  const Table& table = Tables()[data[0] % Tables().size()];
  // Cuts the name at its first dot: "Items.txt" would become "Items".
  const std::string path = TableManager::UpdatedCopyPath(table.file.substr(0, table.file.find('.')));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    // The block closes the stream, so the bytes reach the file before the load reads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  TableManager::ResetAll();
  try {
    table.load();
  } catch (const std::ios_base::failure&) {  // TableException among them
  } catch (const std::runtime_error&) {      // TextConvert's number errors
  } catch (const std::invalid_argument&) {   // DuplicateKeyException
  }
  std::filesystem::remove(path);
  TableManager::ResetAll();
  eng::Debug::Clear();
}
