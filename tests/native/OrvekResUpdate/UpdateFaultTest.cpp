#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "UpdaterFixture.h"

namespace {

using Mode = LoopbackServer::Mode;
using EventList = std::vector<std::string>;

const std::string kFaultNotDefined = "update result: not defined error or finished state: ";

class UpdateFault : public UpdaterFixture {
 protected:
  std::string PrepareOneVersion() {
    SetDeviceVersion("1.2.3.7.a");
    SetServerVersion("1.2.3.8.a");
    return Publish("3.8.a", {{"data/table.txt", "rows"}, {"new.txt", "eight"}});
  }
  void ExpectNothingInstalled() {
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.7.a"));
    EXPECT_FALSE(Exists(work() + "new.txt"));
    EXPECT_FALSE(Exists(work() + "data"));
  }
  // A check that found nothing to do leaves the fetched version file in the cache.
  void ExpectInstalled8(std::vector<std::string> cacheLeft = {}) {
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));
    EXPECT_EQ(ReadFile(work() + "new.txt"), "eight");
    EXPECT_EQ(ListTree(cache()), cacheLeft);
  }
  bool ArchiveRequested() {
    for (const auto& p : server.requestedPaths()) {
      if (p == ArchivePath("3.8.a")) return true;
    }
    return false;
  }
};

TEST_F(UpdateFault, StallBeforeTheHeaderEndsAsALostConnection) {
  UpdateProcedure::setCheckTimeout(500);
  PrepareOneVersion();
  server.setRule(ArchivePath("3.8.a"), {Mode::Stall});
  Start();
  EXPECT_EQ(Run().back(), "33:10001");
  ExpectNothingInstalled();
}

TEST_F(UpdateFault, ExitDuringAStallReturnsWithoutWaitingOutTheTimeout) {
  UpdateProcedure::setCheckTimeout(30000);
  PrepareOneVersion();
  server.setRule(ArchivePath("3.8.a"), {Mode::Stall});
  Start();
  for (int i = 0; i < 2000 && !ArchiveRequested(); ++i) {
    procedure->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(ArchiveRequested());
  auto begin = std::chrono::steady_clock::now();
  Exit();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
  ExpectNothingInstalled();
}

TEST_F(UpdateFault, WrongChecksumUnpacksNothingAndTheFixedServerSucceeds) {
  std::string zip = PrepareOneVersion();
  PublishChecksum("3.8.a", "{\"md5\": \"00000000000000000000000000000000\", \"res_size\": 10, \"zip_size\": 1}");
  Start();
  EXPECT_EQ(Run().back(), "33:10016");
  ExpectNothingInstalled();
  EXPECT_FALSE(Exists(cache() + "3.8.a.zip")) << "a bad archive is not resumed";

  Exit();
  PrepareOneVersion();
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  ExpectInstalled8();
}

TEST_F(UpdateFault, HostileArchiveWritesNothingOutsideTheWorkFolder) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.8.a");
  Publish("3.8.a", {{"new.txt", "eight"}, {"../escape.txt", "x"}, {"data/../../../escape2.txt", "x"}});
  Start();
  EXPECT_EQ(Run().back(), "36:10005:" + kFaultNotDefined + "-40003");
  ExpectNothingInstalled();
  EXPECT_FALSE(Exists(docs.path() + "/escape.txt"));
  EXPECT_FALSE(Exists(cache() + "escape.txt"));
  EXPECT_FALSE(Exists(docs.path() + "/escape2.txt"));
  EXPECT_FALSE(Exists(cache() + "staging"));
}

TEST_F(UpdateFault, MissingArchiveKeepsTheVersionsAlreadyInstalled) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.9.a");
  Publish("3.8.a", {{"new.txt", "eight"}});
  Publish("3.9.a", {{"new.txt", "nine"}});
  server.setRule(ArchivePath("3.9.a"), {Mode::Raw, 0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"});
  Start();
  EXPECT_EQ(Run().back(), "33:10015");
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));
  EXPECT_EQ(ReadFile(work() + "new.txt"), "eight");
}

TEST_F(UpdateFault, BadChecksumFiles) {
  struct Case {
    const char* name;
    const char* json;  // null: not on the server
    const char* event;
  };
  const Case cases[] = {
      {"missing", nullptr, "33:10012"},
      {"not JSON", "md5=abc", "33:10013"},
      {"not an object", "[1, 2]", "33:10013"},
      {"res_size a string", "{\"md5\": \"abc\", \"res_size\": \"10\"}", "33:10013"},
  };
  for (const Case& c : cases) {
    PrepareOneVersion();
    if (c.json) {
      PublishChecksum("3.8.a", c.json);
    } else {
      server.setFile(ChecksumPath("3.8.a"), "");
      server.setRule(ChecksumPath("3.8.a"), {Mode::Raw, 0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"});
    }
    Start();
    EXPECT_EQ(Run().back(), c.event) << c.name;
    ExpectNothingInstalled();
    EXPECT_FALSE(ArchiveRequested()) << c.name;
    Exit();
    server.clearRules();
  }
}

TEST_F(UpdateFault, TooLittleFreeSpaceRequestsNoArchive) {
  PrepareOneVersion();
  PublishChecksum("3.8.a", "{\"md5\": \"abc\", \"res_size\": 1e15, \"zip_size\": 1}");
  Start();
  EXPECT_EQ(Run().back(), "36:10005");
  EXPECT_FALSE(ArchiveRequested());
  ExpectNothingInstalled();
}

TEST_F(UpdateFault, UnwritableDeviceVersionFileLeavesTheVersionAndTheNextRunSucceeds) {
  PrepareOneVersion();
  ASSERT_EQ(mkdir((work() + "update.ru.tmp").c_str(), 0755), 0);  // blocks the version file's temporary copy
  Start();
  EXPECT_EQ(Run().back(), "33:10017");
  ExpectNothingInstalled();

  Exit();
  ASSERT_EQ(rmdir((work() + "update.ru.tmp").c_str()), 0);
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"})) << "the cut install is completed first";
  ExpectInstalled8({"update.ru"});
}

TEST_F(UpdateFault, WholeBodyForARangedRequestRestartsTheFile) {
  std::string zip = PrepareOneVersion();
  WriteFile(cache() + "3.8.a.zip", zip.substr(0, 40));
  server.setRule(ArchivePath("3.8.a"), {Mode::IgnoreRange});
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  ExpectInstalled8();
}

TEST_F(UpdateFault, InstallCutShortByAKillIsCompletedAtTheNextCheck) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.8.a");
  // Left behind after some of the files were moved into place.
  WriteFile(work() + "data/table.txt", "rows");
  WriteFile(cache() + "staging/new.txt", "eight");
  WriteFile(cache() + "3.8.a.zip", "the verified archive");
  WriteFile(cache() + "install.ru",
            "{\"url\":\"" + server.origin() + "\",\"v\":\"1.2.3.8.a\",\"zip\":\"3.8.a.zip\"}\n");
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"}));
  ExpectInstalled8({"update.ru"});
  EXPECT_EQ(ReadFile(work() + "data/table.txt"), "rows");
}

TEST_F(UpdateFault, ControlCharactersInTheResourceAddressAreRefused) {
  SetDeviceVersion("1.2.3.7.a");
  server.setFile("/root/update.ru",
                 "{\"v\": \"1.2.3.8.a\", \"url\": \"" + server.origin() + "/\\r\\nX-Injected: 1\\r\\nY: \"}");
  Publish("3.8.a", {{"new.txt", "eight"}});
  Start();
  EXPECT_EQ(Run().back(), "33:10012");
  for (const auto& r : server.requests()) EXPECT_EQ(r.raw.find("X-Injected"), std::string::npos);
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
