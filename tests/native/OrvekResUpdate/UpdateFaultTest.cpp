#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "ALSystemLib/LinuxSystem.h"
#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateResult.h"
#include "UpdaterFixture.h"
#include "base/SafeFileCalls.h"

namespace {

namespace fs = std::filesystem;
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
  // The check ticks; then only the worker's transfer is awaited.
  while (!ArchiveRequested() && UpdateProcedure::m_Status != UpdateProcedure::STATUS_STOPPED) {
    procedure->Tick();
    std::this_thread::yield();
  }
  ASSERT_TRUE(ArchiveRequested());
  auto begin = std::chrono::steady_clock::now();
  Exit();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30)) << "the stall's time-out is 30 s";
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

// Entries that would land outside the work folder, or on the updater's own files there (in any
// letter case, as a case-blind file system would take them), refuse the archive whole, with a log
// line naming the entry; the same names below a folder of the game's are the game's files. The
// log's file and the game resource folder's version file are the updater's only where they lie
// in the work folder. A refused archive leaves the device's version whole, and the next start
// installs a sound one.
TEST_F(UpdateFault, HostileArchivesAreRefusedWholeAndTheNextStartInstalls) {
  enum class Layout {
    kPlain,
    // The work folder is the documents folder, where the log is kept.
    kLogInWork,
    // The game resource folder is the work folder's "game".
    kGameBelowWork,
  };
  struct Case {
    std::string name;
    bool refused;
    Layout layout = Layout::kPlain;
  };
  const Case cases[] = {
      {"../escape.txt", true},
      {"data/../../../escape2.txt", true},
      {"update.ru", true},
      {"UPDATE.RU", true},
      {"update.ru/x.txt", true},
      {"update.ru.tmp", true},
      {"update.ru.tmp/x.txt", true},
      {"cache", true},
      {"cache/", true},
      {"cache/install.ru", true},
      {"cache/staging/x.txt", true},
      {"Cache/Update.ru", true},
      {"update.log", true, Layout::kLogInWork},
      {"Update.log/x.txt", true, Layout::kLogInWork},
      {"game/update.ru", true, Layout::kGameBelowWork},
      {"GAME/update.ru/x.txt", true, Layout::kGameBelowWork},
      {"data/update.ru", false},
      {"data/cache/install.ru", false},
      {"update.log", false},
      {"game/update.ru", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool logInWork = c.layout == Layout::kLogInWork;
    LinuxSystem::setDocumentDirectory(logInWork ? work() : docs.path());
    const std::string log = (logInWork ? work() : docs.path() + "/") + "update.log";
    const auto start = [&] {
      Start(true, logInWork ? "" : "work");
      if (c.layout == Layout::kGameBelowWork)
        orvek::ResUpdateManager::getInstancePtr()->setAppDirectory((work() + "game").c_str());
    };
    fs::remove_all(work());
    fs::remove(log);
    SetDeviceVersion("1.2.3.7.a");
    // The version the game was shipped with, which its resource folder keeps.
    if (c.layout == Layout::kGameBelowWork) WriteFile(work() + "game/update.ru", deviceVersionText("1.2.3.7.a"));
    SetServerVersion("1.2.3.8.a");
    Publish("3.8.a", {{"data/table.txt", "rows"}, {"new.txt", "eight"}, {c.name, c.name.back() == '/' ? "" : "x"}});
    start();
    if (!c.refused) {
      EXPECT_EQ(Run().back(), "33:10010");
      ExpectInstalled8();
      EXPECT_EQ(ReadFile(work() + c.name), "x");
      Exit();
      continue;
    }
    EXPECT_EQ(Run().back(), "36:10005:" + kFaultNotDefined + std::to_string(orvek::kUnpackFailed));
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(docs.path() + "/escape.txt"));
    EXPECT_FALSE(Exists(cache() + "escape.txt"));
    EXPECT_FALSE(Exists(docs.path() + "/escape2.txt"));
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_FALSE(Exists(cache() + "install.ru"));
    EXPECT_NE(ReadFile(log).find("its entry " + c.name + " "), std::string::npos) << ReadFile(log);

    Exit();
    PrepareOneVersion();
    start();
    EXPECT_EQ(Run().back(), "33:10010");
    ExpectInstalled8();
    Exit();
  }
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
  EXPECT_EQ(Run().back(), "36:10004");
  EXPECT_FALSE(ArchiveRequested());
  ExpectNothingInstalled();
}

TEST_F(UpdateFault, UnwritableDeviceVersionFileLeavesTheVersionAndTheNextRunSucceeds) {
  PrepareOneVersion();
  // The version file's temporary copy takes no bytes, as on a full disk.
  const fs::path blocked = fs::weakly_canonical(work() + "update.ru.tmp");
  base::SafeFileCalls calls = base::SafeFileCalls::System();
  calls.write = [blocked](int fd, const void* bytes, size_t count) -> ssize_t {
    std::error_code ec;
    if (fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec) == blocked) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, bytes, count);
  };
  base::SetSafeFileCallsForTests(calls);
  Start();
  EventList events = Run();
  base::SetSafeFileCallsForTests(base::SafeFileCalls::System());
  EXPECT_EQ(events.back(), "36:10004") << "the disk took no bytes";
  ExpectNothingInstalled();
  EXPECT_FALSE(Exists(cache() + "install.ru"));
  EXPECT_FALSE(Exists(cache() + "staging"));

  Exit();
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10008", "32:10009", "37:10021", "33:10010"}));
  ExpectInstalled8();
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

// The faults that following the version rules alone produced, each now met as a player would
// want: a version the device cannot reach is not reported as installed, the percentage stays a
// percentage whatever the checksum file says of the size, hex digits compare without regard to
// case, and an unusable device version file stops the check with 10011 as the newest event, the
// one the splash reacts to.
TEST_F(UpdateFault, WhatTheVersionRulesGotWrong) {
  const std::string zip = BuildZip({{"data/table.txt", Noise(60000)}, {"new.txt", "eight"}});
  MD5 md5;
  md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
  const std::string digest = md5.toString();
  std::string upper = digest;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const EventList installed = {"34:-1", "37:10008", "32:10009", "37:10021", "33:10010"};
  const EventList refused = {"34:-1", "36:-1", "37:10011"};
  struct Case {
    const char* name;
    std::string serverVersion;
    std::string deviceFile;  // empty: version 1.2.3.7.a
    std::string md5;
    std::string zipSize;
    EventList events;
  };
  const Case cases[] = {
      {"server version 150", "1.2.3.150.a", "", digest, "59", refused},
      {"zip_size 0", "1.2.3.8.a", "", digest, "0", installed},
      {"zip_size 1", "1.2.3.8.a", "", digest, "1", installed},
      {"upper-case digest", "1.2.3.8.a", "", upper, "59", installed},
      {"garbage device version file", "1.2.3.8.a", "garbage", digest, "59", refused},
      {"empty device version file", "1.2.3.8.a", " ", digest, "59", refused},
      {"device version not of the form", "1.2.3.8.a", "{\"url\": \"\", \"v\": \"1.2.3\"}", digest, "59", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work());
    if (c.deviceFile.empty()) {
      SetDeviceVersion("1.2.3.7.a");
    } else {
      WriteFile(work() + "update.ru", c.deviceFile);
    }
    SetServerVersion(c.serverVersion);
    server.setFile(ArchivePath("3.8.a"), zip);
    PublishChecksum("3.8.a", "{\"md5\": \"" + c.md5 + "\", \"res_size\": 10, \"zip_size\": " + c.zipSize + "}");
    const size_t before = server.requests().size();
    Start();
    float highest = 0;
    EXPECT_EQ(Run(20000, [&] { highest = std::max(highest, UpdateProcedure::m_Percent); }), c.events);
    if (c.events == installed) {
      EXPECT_EQ(ReadFile(work() + "new.txt"), "eight");
      EXPECT_NEAR(highest, 100.0f, 0.01f);
      EXPECT_LE(highest, 100.0f);
    } else {
      EXPECT_EQ(server.requests().size() - before, 1u) << "only the version file was asked for";
      EXPECT_FALSE(Exists(work() + "new.txt"));
    }
    Exit();
  }
}

TEST_F(UpdateFault, AnUpdateServerGivenAsAnIPv6LiteralIsAsked) {
  LoopbackServer v6(LoopbackServer::Family::IPv6);
  const std::string zip = BuildZip({{"new.txt", "eight"}});
  MD5 md5;
  md5.update(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
  v6.setFile("/root/update.ru", "{\"v\": \"1.2.3.8.a\", \"url\": \"" + v6.origin() + "\"}");
  v6.setFile(ArchivePath("3.8.a"), zip);
  v6.setFile(ChecksumPath("3.8.a"), "{\"md5\": \"" + md5.toString() + "\", \"res_size\": 1, \"zip_size\": 1}");
  SetDeviceVersion("1.2.3.7.a");
  Start();
  procedure->SetResReq(v6.origin() + "/");
  EXPECT_EQ(Run().back(), "33:10010");
  EXPECT_EQ(v6.requestedPaths(),
            (std::vector<std::string>{"/root/update.ru", ChecksumPath("3.8.a"), ArchivePath("3.8.a")}));
  EXPECT_NE(v6.requests()[0].raw.find("\r\nHost:[::1]:"), std::string::npos) << v6.requests()[0].raw;
  EXPECT_EQ(ReadFile(work() + "new.txt"), "eight");
  EXPECT_NE(DeviceVersion().find("\"v\":\"1.2.3.8.a\""), std::string::npos) << DeviceVersion();
}

// A file size limit stands for a full disk. The server sends part of the archive and then holds
// the connection: only a download that ends at the refused write reports the lack of room.
TEST_F(UpdateFault, AWriteTheDiskRefusesEndsTheDownloadAtOnce) {
  constexpr rlim_t kLimit = 64 * 1024;
  WriteFile(docs.path() + "/downloadDictionary.cfg", "Connection lost.\nNew version.\n\nNo room.\nFailed.\n");
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.8.a");
  const std::string zip = Publish("3.8.a", {{"big.bin", Noise(200000)}});
  server.setRule(ArchivePath("3.8.a"), {Mode::StallAfter, 150000});
  Start();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = kLimit;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  float highest = 0;
  EventList events = Run(20000, [&] { highest = std::max(highest, UpdateProcedure::m_Percent); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(events.back(), "36:10004:No room.");
  EXPECT_EQ(ReadFile(cache() + "3.8.a.zip"), zip.substr(0, kLimit)) << "what was written stays to resume";
  EXPECT_LE(highest, 100.0f * kLimit / zip.size() + 0.5f);
  ExpectNothingInstalled();
}

// The archive is small and its one large entry compresses well: the download passes under a file
// size limit that the unpack does not, which stands for a disk that fills while unpacking. The
// lack of room is reported as the space check reports it, the line naming the entry and the room
// the version needs; the verified archive stays, and the next start with room installs it
// without fetching it again.
TEST_F(UpdateFault, AWriteTheDiskRefusesWhileUnpackingIsALackOfRoom) {
  constexpr rlim_t kLimit = 64 * 1024;
  WriteFile(docs.path() + "/downloadDictionary.cfg", "Connection lost.\nNew version.\n\nNo room.\nFailed.\n");
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.8.a");
  const std::string big(300000, 'z');
  const std::string zip = Publish("3.8.a", {{"new.txt", "eight"}, {"data/big.bin", big}});
  ASSERT_LT(zip.size(), kLimit);
  Start();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = kLimit;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  EventList events = Run();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(events.back(), "36:10004:No room.");
  ExpectNothingInstalled();
  EXPECT_FALSE(Exists(cache() + "staging"));
  EXPECT_FALSE(Exists(cache() + "install.ru"));
  EXPECT_EQ(ReadFile(cache() + "3.8.a.zip"), zip);
  const std::string needed = "needs " + std::to_string((big.size() + 5 + 1023) / 1024) + " KiB for its files";
  const std::string log = ReadFile(docs.path() + "/update.log");
  EXPECT_NE(log.find("the disk refused to unpack data/big.bin of "), std::string::npos) << log;
  EXPECT_NE(log.find(needed), std::string::npos) << log;

  Exit();
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  ExpectInstalled8();
  EXPECT_EQ(ReadFile(work() + "data/big.bin"), big);
  // Asked again only from its end, the archive is checked and unpacked as it is.
  std::vector<long> ranges;
  for (const auto& r : server.requests()) {
    if (r.path == ArchivePath("3.8.a")) ranges.push_back(r.rangeStart);
  }
  EXPECT_EQ(ranges, (std::vector<long>{-1, static_cast<long>(zip.size())}));
}

}  // namespace
