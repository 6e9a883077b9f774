// An install is whole or not at all: the work folder holds one version's files, whatever cut the
// install short, once the updater has been set up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateModule.h"
#include "OrvekResUpdate/UpdateResult.h"
#include "UpdaterFixture.h"

namespace {

namespace fs = std::filesystem;
using EventList = std::vector<std::string>;
using Tree = std::map<std::string, std::string>;

// Version 3.8 has a folder "data" and a file "b"; 3.9 turns them round.
const std::vector<ZipEntry> kArchive8 = {
    {"data/", ""}, {"data/x.txt", "x of 8"}, {"b", "file b of 8"}, {"keep.txt", "keep 8"}};
const std::vector<ZipEntry> kArchive9 = {
    {"data", "file data of 9"}, {"b/", ""}, {"b/y.txt", "y of 9"}, {"keep.txt", "keep 9"}, {"new.txt", "new 9"}};
const Tree kTree8 = {{"b", "file b of 8"}, {"data/", ""}, {"data/x.txt", "x of 8"}, {"keep.txt", "keep 8"}};
const Tree kTree9 = {
    {"b/", ""}, {"b/y.txt", "y of 9"}, {"data", "file data of 9"}, {"keep.txt", "keep 9"}, {"new.txt", "new 9"}};

// A kill, as the install meets it: nothing after the fault point runs.
struct Killed {};

class UpdateInstall : public UpdaterFixture {
 protected:
  void TearDown() override {
    orvek::setFaultHookForTests({});
    UpdaterFixture::TearDown();
  }
  // The game's files in the work folder: folders end in "/"; the updater's own files are left out.
  Tree GameFiles() const {
    Tree files;
    for (const std::string& path : ListTree(work())) {
      if (path == "cache" || path.rfind("cache/", 0) == 0 || path == "update.ru") continue;
      files[path + (fs::is_directory(work() + path) ? "/" : "")] =
          fs::is_directory(work() + path) ? "" : ReadFile(work() + path);
    }
    return files;
  }
  void WriteTree(const Tree& tree) {
    for (const auto& [path, content] : tree) {
      if (path.back() == '/') {
        fs::create_directories(work() + path);
      } else {
        WriteFile(work() + path, content);
      }
    }
  }
  // The device at 3.8 whole, the server offering 3.9.
  void PrepareVersion8() {
    fs::remove_all(work());
    WriteTree(kTree8);
    SetDeviceVersion("1.2.3.8.a");
    SetServerVersion("1.2.3.9.a");
    Publish("3.9.a", kArchive9);
  }
  // The archives left in the cache.
  std::vector<std::string> CachedArchives() const {
    std::vector<std::string> found;
    for (const std::string& path : ListTree(cache())) {
      if (path.size() > 4 && path.compare(path.size() - 4, 4, ".zip") == 0) found.push_back(path);
    }
    return found;
  }
  // Installs 3.9 over 3.8 on this thread, killed at the given fault point (1 the first) of the
  // step named, or of any step; whether the install got that far. The steps met go to steps.
  bool InstallKilledAt(int point, const std::string& step = "", std::set<std::string>* steps = nullptr) {
    int reached = 0;
    orvek::setFaultHookForTests([&](const char* at, const std::string&) {
      if (steps) steps->insert(at);
      if ((step.empty() || step == at) && ++reached == point) throw Killed{};
    });
    bool killed = false;
    {
      orvek::ResUpdateManager manager;
      manager.setAppDirectory(work().c_str());
      manager.setDocDirectory(work().c_str());
      manager.setUpdateServerRequest(server.origin().c_str());
      manager.setAppPath("root");
      EXPECT_EQ(manager.isNeedUpdate(2000), orvek::kNewerResourcesCan);
      try {
        EXPECT_EQ(manager.doUpdate(false), orvek::kUpdateDone);
      } catch (const Killed&) {
        killed = true;
      }
    }
    orvek::setFaultHookForTests({});
    return killed;
  }
};

TEST_F(UpdateInstall, AFolderBecomesAFileAndAFileAFolderAcrossVersions) {
  SetDeviceVersion("1.2.3.7.a");
  SetServerVersion("1.2.3.9.a");
  Publish("3.8.a", kArchive8);
  Publish("3.9.a", kArchive9);
  Start();
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10008", "32:10009", "37:10021", "32:10009", "37:10021", "33:10010"}));
  EXPECT_EQ(GameFiles(), kTree9);
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
  EXPECT_TRUE(ListTree(cache()).empty());
}

// Each fault point in turn: each file the unpack writes, every rename of the install (its record,
// the version files, what stood at an entry's path kept aside, each entry of the new version),
// each folder it makes and the archive's removal from the cache. The next start has no update
// server: what it finds is made whole before its first tick, and stays so while its checks fail.
TEST_F(UpdateInstall, AKillAnywhereInAnInstallLeavesOneWholeVersionAfterTheRestart) {
  std::set<std::string> steps;
  for (int point = 1;; ++point) {
    SCOPED_TRACE("killed at fault point " + std::to_string(point));
    PrepareVersion8();
    if (!InstallKilledAt(point, "", &steps)) break;

    Start();
    procedure->SetResReq("http://127.0.0.1:1/");
    const bool old = DeviceVersion() == deviceVersionText("1.2.3.8.a");
    EXPECT_EQ(GameFiles(), old ? kTree8 : kTree9);
    if (!old) {
      EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
    }
    EXPECT_EQ(Run().back(), "37:10019");
    EXPECT_EQ(GameFiles(), old ? kTree8 : kTree9);
    // Nothing of the install is left, and no archive of a version the device has.
    EXPECT_FALSE(Exists(cache() + "install.ru"));
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_FALSE(Exists(cache() + "backup"));
    EXPECT_EQ(CachedArchives(), old ? std::vector<std::string>{"3.9.a.zip"} : std::vector<std::string>{});
    Exit();
  }
  EXPECT_EQ(steps, (std::set<std::string>{"clean", "folder", "rename", "unpack"}));
}

TEST_F(UpdateInstall, AtStartTheArchivesOfVersionsTheDeviceHasLeaveTheCache) {
  SetDeviceVersion("1.2.3.9.a");
  for (const char* name : {"3.7.a.zip", "3.9.a.zip", "2.99.a.zip", "3.10.a.zip", "4.0.a.zip"}) {
    WriteFile(cache() + name, "part of an archive");
  }
  Start();
  EXPECT_EQ(CachedArchives(), (std::vector<std::string>{"3.10.a.zip", "4.0.a.zip"}));
}

// What an earlier updater (one that did not refuse its own names in an archive) or a damaged disk
// left at the paths an install writes, file or folder or link, gives way at the next start: the
// journal's install is completed, or a journal that cannot be read is dropped with its staged
// files, and the start after installs what the server offers.
TEST_F(UpdateInstall, WhateverStandsAtTheUpdatersOwnPathsGivesWayAtTheNextStart) {
  const std::string journal9 = "{\"url\":\"" + server.origin() + "\",\"v\":\"1.2.3.9.a\",\"zip\":\"3.9.a.zip\"}\n";
  struct Case {
    const char* name;
    std::vector<ZipEntry> left;  // below the work folder; a name ending in "/" is a folder
    bool completed;              // the journal's install is completed at the set-up
  };
  const Case cases[] = {
      {"a folder at the version file's temporary copy",
       {{"cache/install.ru", journal9},
        {"cache/staging/new.txt", "new 9"},
        {"cache/staging/update.ru.tmp/", ""},
        {"update.ru.tmp/x.txt", "x"}},
       true},
      {"a folder at the version file",
       {{"cache/install.ru", journal9}, {"cache/staging/update.ru/", ""}, {"update.ru/x.txt", "x"}},
       true},
      {"a link at the version file's temporary copy",
       {{"cache/install.ru", journal9}, {"cache/staging/new.txt", "new 9"}, {"update.ru.tmp", "../outside.txt", true}},
       true},
      {"a folder at the fetched version file",
       {{"cache/install.ru", journal9}, {"cache/staging/new.txt", "new 9"}, {"cache/update.ru/x.txt", "x"}},
       true},
      {"a folder at the journal's temporary copy", {{"cache/install.ru.tmp/x.txt", "x"}}, false},
      {"a file at the cache folder", {{"cache", "x"}}, false},
      {"a journal that cannot be read", {{"cache/install.ru", "garbage"}, {"cache/staging/new.txt", "new 9"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work());
    WriteTree(kTree8);
    SetDeviceVersion("1.2.3.8.a");
    SetServerVersion("1.2.3.9.a");
    Publish("3.9.a", kArchive9);
    WriteFile(docs.path() + "/outside.txt", "outside");
    for (const ZipEntry& e : c.left) {
      // What the entry replaces goes first: a file where it needs a folder, whatever stands at it.
      for (fs::path p = fs::path(e.name).parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(work() / p) && !fs::is_directory(work() / p)) fs::remove(work() / p);
      }
      fs::remove_all(work() + e.name);
      if (e.symlink) {
        fs::create_symlink(e.data, work() + e.name);
      } else if (e.name.back() == '/') {
        fs::create_directories(work() + e.name);
      } else {
        WriteFile(work() + e.name, e.data);
      }
    }
    Start();
    EXPECT_EQ(DeviceVersion(), deviceVersionText(c.completed ? "1.2.3.9.a" : "1.2.3.8.a"));
    EXPECT_FALSE(Exists(cache() + "install.ru"));
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_FALSE(Exists(work() + "update.ru.tmp"));
    EXPECT_EQ(ReadFile(docs.path() + "/outside.txt"), "outside");
    if (c.completed) {
      const bool staged = std::any_of(c.left.begin(), c.left.end(),
                                      [](const ZipEntry& e) { return e.name == "cache/staging/new.txt"; });
      if (staged) {
        EXPECT_EQ(ReadFile(work() + "new.txt"), "new 9");
      }
      EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"}));
    } else {
      EXPECT_EQ(Run(), (EventList{"34:-1", "37:10008", "32:10009", "37:10021", "33:10010"}));
      EXPECT_EQ(GameFiles(), kTree9);
    }
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
    Exit();
  }
}

// A stop while a large archive's files move into place does not leave them mixed for the run
// that goes on: ExitUpdate returns once every file is in place and the version recorded, and the
// next start finds nothing left of the install. The stop is asked for from within a move, so
// that it lands in the middle of them.
TEST_F(UpdateInstall, AStopDuringTheMovesReturnsOnceTheVersionIsWhole) {
  constexpr int kFiles = 400;
  constexpr int kStopAt = 100;
  std::vector<ZipEntry> entries;
  Tree tree9 = {{"keep.txt", "keep 8"}};
  for (int i = 0; i < kFiles; ++i) {
    const std::string folder = "pack" + std::to_string(i % 8);
    const std::string name = folder + "/f" + std::to_string(i) + ".txt";
    entries.push_back({name, "file " + std::to_string(i)});
    tree9[folder + "/"] = "";
    tree9[name] = "file " + std::to_string(i);
  }
  fs::remove_all(work());
  WriteTree({{"keep.txt", "keep 8"}});
  SetDeviceVersion("1.2.3.8.a");
  SetServerVersion("1.2.3.9.a");
  Publish("3.9.a", entries);

  std::atomic<int> moves{0};
  std::atomic<bool> reached{false};
  const std::string cacheFolder = cache();
  const std::string versionFile = work() + "update.ru";
  orvek::setFaultHookForTests([&](const char* step, const std::string& path) {
    if (std::string(step) != "rename" || path.rfind(cacheFolder, 0) == 0 || path == versionFile) return;
    if (++moves < kStopAt) return;
    reached = true;
    // The worker waits in the file's move until the stop is asked for.
    while (!orvek::UpdateModule::getInstancePtr()->isInterrupted()) std::this_thread::yield();
  });
  Start();
  while (!reached && UpdateProcedure::m_Status != UpdateProcedure::STATUS_STOPPED &&
         UpdateProcedure::m_Status != UpdateProcedure::STATUS_FINISH) {
    procedure->Tick();
    std::this_thread::yield();
  }
  ASSERT_TRUE(reached);
  Exit();
  orvek::setFaultHookForTests({});

  EXPECT_EQ(GameFiles(), tree9);
  EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
  EXPECT_FALSE(Exists(cache() + "install.ru"));

  Start();
  EXPECT_EQ(GameFiles(), tree9);
  EXPECT_EQ(Run(), (EventList{"34:-1", "37:10018", "33:10010"}));
  EXPECT_EQ(ListTree(cache()), std::vector<std::string>{"update.ru"}) << "the fetched version file of the check";
}

// While an archive is installed the newest event says so, and the percentage is the install's:
// its unpack the first half, its moves the second. The worker is held in a move while the
// procedure ticks.
TEST_F(UpdateInstall, WhileAnArchiveIsInstalledTheNewestEventSaysSoAndThePercentageFollowsIt) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 100; ++i) {
    const std::string number = std::to_string(i);
    entries.push_back({std::string("f").append(number).append(".txt"), std::string("file ").append(number)});
  }
  fs::remove_all(work());
  SetDeviceVersion("1.2.3.8.a");
  SetServerVersion("1.2.3.9.a");
  Publish("3.9.a", entries);
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};
  const std::string target = work() + "f49.txt";
  orvek::setFaultHookForTests([&](const char*, const std::string& path) {
    if (path != target) return;
    held = true;
    while (!released) std::this_thread::yield();
  });
  Start();
  while (!held) {
    procedure->Tick();
    std::this_thread::yield();
  }
  procedure->Tick();
  EXPECT_EQ(Events(), (EventList{"34:-1", "37:10008", "32:10009", "37:10021"}));
  // 100 files unpacked and 49 moved of 200 steps.
  EXPECT_NEAR(UpdateProcedure::m_Percent, 74.5f, 0.01f);
  released = true;
  EXPECT_EQ(Run().back(), "33:10010");
  EXPECT_EQ(ReadFile(work() + "f99.txt"), "file 99");
}

// The updater's own paths below its work folder, which no archive entry may reach: the log's file
// among them only where the log's folder is the work folder.
TEST_F(UpdateInstall, TheUpdatersOwnPathsAreThoseBelowItsWorkFolder) {
  orvek::ResUpdateManager manager;
  orvek::UpdateModule* engine = orvek::UpdateModule::getInstancePtr();
  manager.setAppDirectory(work().c_str());
  manager.setDocDirectory(work().c_str());
  EXPECT_EQ(engine->ownPaths(), (std::vector<std::string>{"update.ru", "update.ru.tmp", "cache"}));
  manager.setAppDirectory(docs.path().c_str());
  manager.setDocDirectory(docs.path().c_str());
  EXPECT_EQ(engine->ownPaths(), (std::vector<std::string>{"update.ru", "update.ru.tmp", "cache", "update.log"}));
  manager.setAppDirectory((work() + "game").c_str());
  manager.setDocDirectory(work().c_str());
  EXPECT_EQ(engine->ownPaths(), (std::vector<std::string>{"update.ru", "update.ru.tmp", "cache", "game/update.ru"}));
}

}  // namespace
