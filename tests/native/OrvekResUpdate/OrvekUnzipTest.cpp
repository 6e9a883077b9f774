#include <gtest/gtest.h>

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
