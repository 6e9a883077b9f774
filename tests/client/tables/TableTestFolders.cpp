/*
 * Gives a test its own folder tree under the system's temporary directory and lets it fill that
 * tree with tables. The constructor creates the folders, points the engine's paths at them and
 * then resets TableManager, so that later lookups read from the new place. The destructor resets
 * it again before it deletes the tree.
 */
#include "TableTestFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "tables/TableManager.h"

namespace {

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps line ends and other bytes exactly as the test gave them.
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  EXPECT_TRUE(out.good()) << path;
}

}  // namespace

TableTestFolders::TableTestFolders(Resources resources) {
  // The process id keeps parallel test runs apart, the counter the objects within one run.
  static std::atomic<int> serial{0};
  root_ = std::filesystem::temp_directory_path() /
          ("tables-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  data_ = root_ / "data";
  std::filesystem::create_directories(data_);
  if (resources == Resources::Sample) {
    resources_ = SampleResources();
  } else {
    resources_ = root_ / "resources";
    std::filesystem::create_directories(resources_ / "tables");
  }
  eng::Application::SetPersistentDataPath(data_.string());
  eng::Application::SetResourcesPath(resources_.string());
  eng::Debug::SetEcho(false);
  eng::Debug::Clear();
  QvGame::Table::TableManager::ResetAll();
}

TableTestFolders::~TableTestFolders() {
  QvGame::Table::TableManager::ResetAll();
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void TableTestFolders::WriteUpdated(std::string_view baseName, std::string_view content) const {
  WriteFile(QvGame::Table::TableManager::UpdatedCopyPath(baseName), content);
}

void TableTestFolders::WriteBuiltIn(std::string_view baseName, std::string_view content) const {
  // A failed assertion returns from this function, so the sample files stay untouched.
  ASSERT_NE(resources_, SampleResources()) << "the sample data is not written by tests";
  WriteFile(resources_ / "tables" / (std::string(baseName) + ".txt"), content);
}

std::filesystem::path TableTestFolders::SampleResources() {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : ".") / "resources";
}
