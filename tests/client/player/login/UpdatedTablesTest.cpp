#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LoginWorld.h"
#include "OrvekResUpdate/OrvekUnzip.h"
#include "TestFiles.h"
#include "engine/Application.h"
#include "player/login/ServerListDownloader.h"
#include "tables/TableManager.h"

namespace {

namespace fs = std::filesystem;
using QvGame::Table::TableManager;

constexpr int32_t kChangedRow = 145;

std::string BuiltInPopupTable() {
  std::ifstream in(fs::path(eng::Application::resourcesPath()) / "tables" / "Popup.txt", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The built-in Popup table with the content (the cell after the title) of one row replaced.
std::string WithChangedRow(std::string table, const std::string& content) {
  const std::string head = std::to_string(kChangedRow) + "\t";
  const size_t row = table.find("\n" + head) + 1;
  const size_t contentStart = table.find('\t', row + head.size()) + 1;
  const size_t contentEnd = table.find('\t', contentStart);
  return table.replace(contentStart, contentEnd - contentStart, content);
}

TEST(UpdatedTablesTest, TablesUnpackedFromAnUpdateArchiveAreReadAndWithoutOneTheBuiltInOnes) {
  LoginWorld world;
  const std::string builtIn = TableManager::GetPopupByID(kChangedRow)->get_Content();
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, TableManager::kReadingBuiltInCopy), 1u);

  // The archive holds its tables as the built-in resources do; the updater unpacks it into its
  // work folder.
  const fs::path archive = world.data() / "update.zip";
  std::ofstream(archive, std::ios::binary)
      << BuildZip({{"tables/Popup.txt", WithChangedRow(BuiltInPopupTable(), "The list moved.")}});
  ASSERT_EQ(orvek::createDirFromZip(ServerListDownloader::WorkFolder().c_str(), archive.c_str()), 0);
  ASSERT_TRUE(fs::exists(TableManager::UpdatedCopyPath("Popup")));

  TableManager::ResetAll();
  EXPECT_EQ(TableManager::GetPopupByID(kChangedRow)->get_Content(), "The list moved.");
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, TableManager::kReadingUpdatedCopy), 1u);
  EXPECT_NE(builtIn, "The list moved.");
  // Every other row is the archive's copy of the built-in one.
  EXPECT_EQ(TableManager::GetPopupByID(104)->get_Type(), "5");
}

}  // namespace
