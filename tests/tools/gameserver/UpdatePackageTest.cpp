/*
 * Checks that a folder is packed into a zip archive with a matching checksum file, and that the
 * game server offers both over HTTP. The fixture writes a small folder on disk, which the tests
 * either hand straight to UpdatePackage::Build or name as the server's update folder. Archives
 * from both routes are read back with minizip through Unpack, so the contents are judged by an
 * independent reader.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ServerTestClient.h"
#include "UpdatePackage.h"

namespace {

namespace fs = std::filesystem;

// The two files hold 10 and 5000 bytes, and the tests below count on both the number of files and
// the total of 5010.
class UpdatePackageTest : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps runs at the same time apart, and the removal clears
  // what an earlier run with that id may have left.
  UpdatePackageTest() : folder(fs::temp_directory_path() / ("update-package-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder / "tables");
    std::ofstream(folder / "notice.txt") << "new notice";
    std::ofstream(folder / "tables" / "Card.txt", std::ios::binary) << std::string(5000, 'c');
  }
  ~UpdatePackageTest() override { fs::remove_all(folder); }

  // Every file of an archive, by name.
  static std::map<std::string, std::string> Unpack(const std::string& archive) {
    const fs::path path = fs::temp_directory_path() / ("update-package-read-" + std::to_string(::getpid()) + ".zip");
    // The temporary stream closes at the end of this statement, so the archive is complete on disk
    // before it is opened by path.
    std::ofstream(path, std::ios::binary) << archive;
    std::map<std::string, std::string> files;
    unzFile zip = unzOpen64(path.c_str());
    // An archive that cannot be opened skips the loop and gives an empty map, which the callers
    // notice by the count of files.
    for (int r = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; r == UNZ_OK; r = unzGoToNextFile(zip)) {
      char name[256];
      unz_file_info64 info;
      unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
      std::string content(info.uncompressed_size, '\0');
      unzOpenCurrentFile(zip);
      unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
      unzCloseCurrentFile(zip);
      files[name] = content;
    }
    if (zip) unzClose(zip);
    fs::remove(path);
    return files;
  }

  fs::path folder;
};

TEST_F(UpdatePackageTest, TheArchiveHoldsTheFolderAndTheChecksumFileDescribesIt) {
  std::string error;
  const auto package = UpdatePackage::Build(folder.string(), error);
  ASSERT_TRUE(package) << error;
  const auto files = Unpack(package->archive());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("notice.txt"), "new notice");
  EXPECT_EQ(files.at("tables/Card.txt"), std::string(5000, 'c'));
  Json::Value checksum;
  std::istringstream in(package->ChecksumFile());
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &checksum, &error)) << error;
  EXPECT_EQ(checksum["md5"].asString(), package->md5());
  EXPECT_EQ(checksum["md5"].asString().size(), 32u);
  EXPECT_EQ(checksum["res_size"].asInt(), 5010);
  // The size is given in units of 1024 bytes with its fraction kept: an archive of 512 bytes would
  // be 0.5, and multiplying back must give the exact byte count.
  EXPECT_DOUBLE_EQ(checksum["zip_size"].asDouble() * 1024, static_cast<double>(package->archive().size()));
}

TEST_F(UpdatePackageTest, AFolderWithoutFilesIsRefused) {
  std::string error;
  // Emptied and made again, so the first refusal is about a folder that exists but holds nothing;
  // the last check covers one that does not exist.
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_FALSE(UpdatePackage::Build(folder.string(), error));
  EXPECT_NE(error.find("holds no file"), std::string::npos);
  EXPECT_FALSE(UpdatePackage::Build((folder / "missing").string(), error));
}

TEST_F(UpdatePackageTest, TheServerOffersTheNextVersionAndServesItsFiles) {
  ServerOptions options = TestOptions();
  options.updateDir = folder.string();
  GameServer server(options);
  httplib::Client client("127.0.0.1", server.port());
  const auto version = client.Get("/update/card/update.ru");
  ASSERT_TRUE(version);
  EXPECT_NE(version->body.find("\"v\":\"1.0.0.1.a\""), std::string::npos);
  const auto checksum = client.Get("/res/card/0.1.a/zip/md5.ru");
  ASSERT_TRUE(checksum);
  EXPECT_NE(checksum->body.find("\"md5\""), std::string::npos);
  const auto archive = client.Get("/res/card/0.1.a/zip/0.1.a.zip");
  ASSERT_TRUE(archive);
  EXPECT_EQ(Unpack(archive->body).size(), 2u);
  // A resumed download gets the rest.
  const auto rest = client.Get("/res/card/0.1.a/zip/0.1.a.zip", {{"Range", "bytes=10-"}});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  // The range starts at offset 10 counted from zero, so the first ten bytes are left out, just as
  // substr(10) does.
  EXPECT_EQ(rest->body, archive->body.substr(10));
}

}  // namespace
