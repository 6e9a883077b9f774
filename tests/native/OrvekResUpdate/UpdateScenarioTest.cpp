/*
 * Runs whole updates against a loopback server and checks three traces of each: the queued events,
 * the requests the server logged and the files left on the device. A test first sets the device
 * and server versions and publishes archives, then calls Start and Run. Exit ends a procedure so
 * that another can start on the same folders, which is how resuming and leftover cache files are
 * tested. The server's log and the work folder outlive a procedure, so tests with several runs
 * must allow for earlier ones.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "ALSystemLib/LinuxSystem.h"
#include "OrvekResUpdate/UpdateResult.h"
#include "UpdaterFixture.h"

namespace {

using Mode = LoopbackServer::Mode;
using EventList = std::vector<std::string>;

// The numeric error code follows this prefix directly in the event text, so the trailing space
// counts.
const std::string kNotDefined = "update result: not defined error or finished state: ";

class UpdateScenario : public UpdaterFixture {
 protected:
  // Device at 1.2.3.7.a, server offering 1.2.3.8.a with one archive.
  std::string PrepareOneVersion() {
    SetDeviceVersion("1.2.3.7.a");
    SetServerVersion("1.2.3.8.a");
    // Archives are published under the version without its first two numbers: 1.2.3.8.a becomes
    // 3.8.a.
    return Publish("3.8.a", {{"data/", ""}, {"data/table.txt", Noise(30000)}, {"new.txt", "eight"}});
  }
  void ExpectInstalled8() {
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));
    EXPECT_EQ(ReadFile(work() + "new.txt"), "eight");
    EXPECT_EQ(ReadFile(work() + "data/table.txt"), Noise(30000));
    EXPECT_TRUE(ListTree(cache()).empty()) << "cache left clean";
  }
  void ExpectNothingInstalled() {
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.7.a"));
    EXPECT_FALSE(Exists(work() + "new.txt"));
    EXPECT_FALSE(Exists(work() + "data"));
  }
  // Picks the archive downloads out of the server's log by exact path, which leaves out the
  // checksum file in the same folder. The log covers the whole test, so requests of an earlier run
  // are included, oldest first.
  std::vector<LoopbackServer::Request> ArchiveRequests(const std::string& doc) {
    std::vector<LoopbackServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.path == ArchivePath(doc)) found.push_back(r);
    }
    return found;
  }
};

TEST_F(UpdateScenario, NothingToUpdate) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.7.a");
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"}));
  procedure->Tick();
  EXPECT_EQ(Events().back(), "33:10010") << "finish repeats on every tick";
  EXPECT_TRUE(UpdateProcedure::m_updateSuccess);
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/root/update.ru"}));
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.7.a"));
}

TEST_F(UpdateScenario, TwoVersionsAreInstalledInOrder) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.9.a");
  Publish("3.8.a", {{"shared.txt", "from 8"}, {"only8/a.txt", "a"}});
  Publish("3.9.a", {{"shared.txt", "from 9"}});
  Start();
  // Each installed version adds one pair of 32:10009 and 37:10021, so two versions give two pairs
  // before the finish event.
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10008", "32:10009", "37:10021", "32:10009", "37:10021", "33:10010"}));
  EXPECT_EQ(server.requestedPaths(),
            (std::vector<std::string>{"/root/update.ru", ChecksumPath("3.8.a"), ArchivePath("3.8.a"),
                                      ChecksumPath("3.9.a"), ArchivePath("3.9.a")}));
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
  // Both archives carry shared.txt, so its text shows that 3.9.a was unpacked last, and
  // only8/a.txt shows that 3.8.a was not skipped.
  EXPECT_EQ(ReadFile(work() + "shared.txt"), "from 9");
  EXPECT_EQ(ReadFile(work() + "only8/a.txt"), "a");
  EXPECT_TRUE(ListTree(cache()).empty());
  EXPECT_NEAR(UpdateProcedure::m_Percent, 100.0f, 0.5f);
}

TEST_F(UpdateScenario, NewerApplicationStopsWithTheDictionaryText) {
  // The line endings are mixed on purpose: the second line ends in \r\n, yet the event must carry
  // its text without the \r.
  WriteFile(docs.path() + "/downloadDictionary.cfg",
            "Connection lost.\r\nPlease install the new version.\r\n\r\nNo space.\nFailed.\nignored\n");
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.3.0.0.a");
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10007", "36:10002:Please install the new version."}));
  EXPECT_EQ(UpdateProcedure::m_Status, UpdateProcedure::STATUS_STOPPED);
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/root/update.ru"}));
}

TEST_F(UpdateScenario, DeviceNewerThanServer) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.5.a");
  Start();
  // 10011 comes last, so that it is the event the splash sees.
  EXPECT_EQ(Run(), (EventList{"34:-1", "36:-1", "37:10011"}));
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.7.a"));
}

// The check's gate: the network state first, then the update server; a check that fails is
// tried on the next three ticks, then the procedure stops. Downloads not allowed repeat the check
// on every tick, also past the pre-login watchdog's 10 seconds.
TEST_F(UpdateScenario, TheCheckGate) {
  WriteFile(docs.path() + "/downloadDictionary.cfg", "Connection lost.\n");
  const EventList gaveUp = {"34:-1", "37:10020", "37:10020", "37:10020", "36:-1:network do not work!", "37:10019"};
  const EventList serverMissing = {"34:-1",   "37:10020", "37:10020", "37:10020", "36:10001:Connection lost.",
                                   "37:10019"};
  struct Case {
    const char* name;
    Interfaces machine;
    bool serverHasVersion;
    bool allowDownload;
    EventList events;
    int versionRequests;  // -1: one on every tick
  };
  // Without a network the server is never asked, hence 0 requests. With the version file missing,
  // the first check and its three repeats make 4. A loopback interface alone is enough to pass the
  // network gate.
  const Case cases[] = {
      {"no network", kNoNetworkMachine, true, true, gaveUp, 0},
      {"loopback only", kLoopbackOnlyMachine, true, true, {"34:-1", "37:10008", "32:10009", "37:10021", "33:10010"}, 1},
      {"version file missing", kWifiMachine, false, true, serverMissing, 4},
      {"downloads not allowed", kWifiMachine, true, false, {"34:-1", "37:10008"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device version has to be set again for each row, because the loopback row installs
    // 1.2.3.8.a and would leave later rows nothing to update.
    PrepareOneVersion();
    if (!c.serverHasVersion) server.setRule("/root/update.ru", {Mode::Raw, 0, "HTTP/1.1 404 Not Found\r\n\r\n"});
    LinuxSystem::setInterfacesOverride(c.machine);
    size_t before = server.requests().size();
    Start(c.allowDownload);
    int ticks = 0;
    if (c.allowDownload) {
      EXPECT_EQ(Run(), c.events);
    } else {
      // Run gives up after a number of ticks, which may pass in far less than ten seconds, so this
      // row is timed by the clock instead.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(11);
      for (; std::chrono::steady_clock::now() < end; ++ticks) procedure->Tick();
      EXPECT_EQ(Events(), c.events);
      EXPECT_EQ(UpdateProcedure::m_Status, UpdateProcedure::STATUS_CHECK);
    }
    int asked = 0;
    auto all = server.requests();
    for (size_t i = before; i < all.size(); ++i) asked += all[i].path == "/root/update.ru";
    EXPECT_EQ(asked, c.versionRequests < 0 ? ticks : c.versionRequests);
    Exit();
    server.clearRules();
  }
}

TEST_F(UpdateScenario, PartialArchiveIsResumedWithARange) {
  std::string zip = PrepareOneVersion();
  // Bytes 0 to 399 are already on disk, so the request must start at 400, the first missing byte.
  WriteFile(cache() + "3.8.a.zip", zip.substr(0, 400));
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  auto requests = ArchiveRequests("3.8.a");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].raw.find("\r\nRange:bytes=400-\r\n"), std::string::npos);
  ExpectInstalled8();
}

TEST_F(UpdateScenario, CutConnectionKeepsThePartAndTheNextRunResumes) {
  std::string zip = PrepareOneVersion();
  size_t half = zip.size() / 2;
  server.setRule(ArchivePath("3.8.a"), {Mode::CutAfter, half});
  Start();
  EXPECT_EQ(Run().back(), "36:10005:" + kNotDefined + std::to_string(orvek::kLengthMismatch));
  EXPECT_EQ(ReadFile(cache() + "3.8.a.zip"), zip.substr(0, half));
  ExpectNothingInstalled();

  Exit();
  // With the rule still in place the second transfer would be cut as well.
  server.clearRules();
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  auto requests = ArchiveRequests("3.8.a");
  // The log spans both runs: the first request was cut, the second is the resumed one.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].rangeStart, static_cast<long>(half));
  ExpectInstalled8();
}

TEST_F(UpdateScenario, CompleteArchiveLeftInTheCacheIsVerifiedAndInstalled) {
  struct Case {
    const char* name;
    bool exactSize;  // the checksum file gives the size to the byte
    bool corrupt;
    std::vector<long> ranges;  // of the archive requests; -1 for none, 0 stands for the archive's size
  };
  // With an exact size a complete file is recognised without a request and goes straight to the
  // MD5 check. A rounded size is larger than the file, so the file looks unfinished and the rest
  // is asked for from its end, which the server answers with 416. If the MD5 then fails, the
  // archive is fetched again from the start without a range, which is the -1 at the end of both
  // corrupt rows.
  const Case cases[] = {
      {"size known, verified", true, false, {}},
      {"size rounded, answered 416, verified", false, false, {0}},
      {"size known, corrupt", true, true, {-1}},
      {"size rounded, answered 416, corrupt", false, true, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDeviceVersion("1.2.3.7.a");
    SetServerVersion("1.2.3.8.a");
    std::string zip = Publish("3.8.a", {{"data/table.txt", Noise(30000)}, {"new.txt", "eight"}}, c.exactSize);
    // The corrupt file has the length of the real one, so only its MD5 can give it away.
    WriteFile(cache() + "3.8.a.zip", c.corrupt ? std::string(zip.size(), 'x') : zip);
    // A process killed while unpacking leaves a staging folder behind.
    WriteFile(cache() + "staging/stale.txt", "stale");
    size_t before = server.requests().size();
    Start();
    EXPECT_EQ(Run().back(), "33:10010");
    ExpectInstalled8();
    EXPECT_FALSE(Exists(work() + "stale.txt"));
    std::vector<long> ranges;
    auto all = server.requests();
    for (size_t i = before; i < all.size(); ++i) {
      if (all[i].path == ArchivePath("3.8.a")) {
        // The archive's size is not known when the table is written, so a range starting exactly
        // there is recorded as 0.
        ranges.push_back(all[i].rangeStart == static_cast<long>(zip.size()) ? 0 : all[i].rangeStart);
      }
    }
    EXPECT_EQ(ranges, c.ranges);
    Exit();
  }
}

}  // namespace
