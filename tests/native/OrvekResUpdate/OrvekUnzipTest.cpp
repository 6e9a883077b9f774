#include <gtest/gtest.h>

#include <filesystem>

#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/OrvekUnzip.h"
#include "TestFiles.h"

namespace {

class UnzipTest : public ::testing::Test {
 protected:
  int Unpack(const std::vector<ZipEntry>& entries) {
    WriteFile(archive, BuildZip(entries));
    return orvek::createDirFromZip(dest.c_str(), archive.c_str());
  }
  TempDir dir;
  std::string archive = dir.path() + "/in.zip";
  std::string dest = dir.path() + "/outer/work";
};

TEST_F(UnzipTest, UnpacksFoldersAndFilesAndCreatesMissingParents) {
  ASSERT_EQ(Unpack({{"a/", ""}, {"a/b.txt", "bee"}, {"x/y/z.txt", std::string(200000, 'z')}, {"top.txt", "t"}}), 0);
  EXPECT_EQ(ListTree(dest), (std::vector<std::string>{"a", "a/b.txt", "top.txt", "x", "x/y", "x/y/z.txt"}));
  EXPECT_EQ(ReadFile(dest + "/a/b.txt"), "bee");
  EXPECT_EQ(ReadFile(dest + "/x/y/z.txt"), std::string(200000, 'z'));
}

TEST_F(UnzipTest, RefusesHostileEntriesAndWritesNothingOutside) {
  const std::vector<ZipEntry> hostile[] = {
      {{"../escape.txt", "x"}},
      {{"a/../../escape.txt", "x"}},
      {{"/tmp/updater-abs-escape.txt", "x"}},
      {{"a\\..\\escape.txt", "x"}},
      {{"link", "../..", true}, {"link/escape.txt", "x"}},
      {{std::string(300, 'n'), "x"}},
      {{"bad\nname.txt", "x"}},
  };
  for (const auto& entries : hostile) {
    EXPECT_EQ(Unpack(entries), -1) << entries.front().name;
    EXPECT_FALSE(Exists(dir.path() + "/escape.txt"));
    EXPECT_FALSE(Exists(dir.path() + "/outer/escape.txt"));
    EXPECT_FALSE(Exists("/tmp/updater-abs-escape.txt"));
    EXPECT_FALSE(Exists(dest + "/link"));
  }
}

// An entry at a reserved path or below one, in any letter case, or a file entry where a reserved
// path needs a folder, refuses the archive before anything is written; a folder above a reserved
// path and names that only begin like one are unpacked.
TEST_F(UnzipTest, RefusesEntriesOnReservedPathsBeforeWritingAnything) {
  orvek::UnzipOptions options;
  options.reserved = {"cache", "update.ru", "game/update.ru"};
  struct Case {
    std::vector<ZipEntry> entries;
    const char* refused;  // the entry named as refused; null when the archive is unpacked
  };
  const Case cases[] = {
      {{{"a.txt", "a"}, {"cache/x.txt", "x"}}, "cache/x.txt"},
      {{{"a.txt", "a"}, {"Update.RU", "x"}}, "Update.RU"},
      {{{"a.txt", "a"}, {"update.ru/", ""}}, "update.ru/"},
      {{{"a.txt", "a"}, {"game", "x"}}, "game"},
      {{{"a.txt", "a"}, {"GAME/update.ru", "x"}}, "GAME/update.ru"},
      {{{"a.txt", "a"}, {"game/", ""}, {"game/x.txt", "x"}}, nullptr},
      {{{"a.txt", "a"}, {"cache2/x.txt", "x"}, {"update.ru.bak", "x"}, {"data/update.ru", "x"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused ? c.refused : c.entries.back().name);
    std::filesystem::remove_all(dest);
    WriteFile(archive, BuildZip(c.entries));
    orvek::UnzipReport report;
    const int r = orvek::createDirFromZip(dest.c_str(), archive.c_str(), options, &report);
    if (c.refused) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(report.failure, orvek::UnzipReport::Failure::Reserved);
      EXPECT_EQ(report.entry, c.refused);
      EXPECT_FALSE(Exists(dest + "/a.txt"));
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(report.failure, orvek::UnzipReport::Failure::None);
      EXPECT_EQ(ReadFile(dest + "/a.txt"), "a");
    }
  }
}

// The zip reader stops where the end record's count says: an end record that counts fewer
// entries than the directory holds, or whose directory does not end where it says, refuses the
// archive before anything is written, so that no file of it goes missing unseen.
TEST_F(UnzipTest, RefusesAnArchiveWhoseEndRecordDisagreesWithItsDirectory) {
  const std::string zip = BuildZip({{"a.txt", "a"}, {"b/c.txt", "c"}, {"d.txt", "d"}});
  const size_t end = zip.size() - 22;  // the end record, without a comment
  const auto add = [](std::string bytes, size_t at, int delta) {
    bytes[at] = static_cast<char>(bytes[at] + delta);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string archive;
    orvek::UnzipReport::Failure failure;
  };
  const Case cases[] = {
      {"one entry fewer", add(add(zip, end + 8, -1), end + 10, -1), orvek::UnzipReport::Failure::Directory},
      {"two entries fewer", add(add(zip, end + 8, -2), end + 10, -2), orvek::UnzipReport::Failure::Directory},
      {"one entry more", add(add(zip, end + 8, 1), end + 10, 1), orvek::UnzipReport::Failure::Archive},
      {"a directory one byte shorter", add(zip, end + 12, -1), orvek::UnzipReport::Failure::Archive},
      {"as written", zip, orvek::UnzipReport::Failure::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dest);
    WriteFile(archive, c.archive);
    orvek::UnzipReport report;
    const int r = orvek::createDirFromZip(dest.c_str(), archive.c_str(), {}, &report);
    EXPECT_EQ(report.failure, c.failure);
    EXPECT_EQ(r, c.failure == orvek::UnzipReport::Failure::None ? 0 : -1);
    EXPECT_EQ(Exists(dest + "/a.txt"), c.failure == orvek::UnzipReport::Failure::None);
  }
}

TEST_F(UnzipTest, FailsOnADamagedOrMissingArchive) {
  std::string zip = BuildZip({{"f.txt", std::string(5000, 'q')}});
  zip[60] = static_cast<char>(zip[60] ^ 0x55);  // inside the compressed data
  WriteFile(archive, zip);
  EXPECT_EQ(orvek::createDirFromZip(dest.c_str(), archive.c_str()), -1);
  EXPECT_EQ(orvek::createDirFromZip(dest.c_str(), (dir.path() + "/none.zip").c_str()), -1);
  WriteFile(archive, "not a zip at all");
  EXPECT_EQ(orvek::createDirFromZip(dest.c_str(), archive.c_str()), -1);
}

TEST(OrvekFile, MkpathStopsAtAFileInTheWay) {
  TempDir dir;
  WriteFile(dir.path() + "/file", "x");
  EXPECT_EQ(orvek::orvek_mkpath((dir.path() + "/a/b/c").c_str()), 0);
  EXPECT_EQ(orvek::orvek_mkdir((dir.path() + "/a/b/c").c_str()), 0);
  EXPECT_EQ(orvek::orvek_mkpath((dir.path() + "/file/sub/deeper").c_str()), -1);
  EXPECT_FALSE(Exists(dir.path() + "/file/sub"));
  EXPECT_EQ(orvek::orvek_mkdir((dir.path() + "/file").c_str()), -1);
}

}  // namespace
