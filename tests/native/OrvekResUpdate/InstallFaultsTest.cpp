// Whatever goes wrong with the disk, the folders or the archive, every start finds one whole
// version in the work folder, the one its device version file names, and nothing outside the
// work folder is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "OrvekResUpdate/MD5.h"
#include "OrvekResUpdate/OrvekFile.h"
#include "OrvekResUpdate/ResUpdateManager.h"
#include "OrvekResUpdate/UpdateResult.h"
#include "UpdaterFixture.h"

namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Version 3.8 as the device has it; 3.9 changes a file in a folder both keep, adds a folder in
// it, turns a folder into a file and a file into a folder, changes one file and adds another.
const Tree kFaultedTree8 = {{"b", "b8"},        {"data/", ""},   {"data/x.txt", "x8"},
                            {"keep.txt", "k8"}, {"shared/", ""}, {"shared/t.txt", "t8"}};
const std::vector<ZipEntry> kFaultedArchive9 = {{"shared/t.txt", "t9"}, {"shared/deep/n.txt", "n9"},
                                                {"data", "d9"},         {"b/y.txt", "y9"},
                                                {"keep.txt", "k9"},     {"new.txt", "new9"}};
const Tree kFaultedTree9 = {{"b/", ""},           {"b/y.txt", "y9"},           {"data", "d9"},
                            {"keep.txt", "k9"},   {"new.txt", "new9"},         {"shared/", ""},
                            {"shared/deep/", ""}, {"shared/deep/n.txt", "n9"}, {"shared/t.txt", "t9"}};

// A kill, as the install meets it: nothing after the fault point runs.
struct KilledHere {};

std::string ParentOf(const std::string& path) { return fs::path(path).parent_path().string(); }
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

class InstallFaults : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    const orvek::FileSystemCalls system = orvek::FileSystemCalls::System();
    orvek::FileSystemCalls calls = system;
    calls.statvfs = [this, system](const char* path, struct statvfs* out) {
      const int r = system.statvfs(path, out);
      if (r == 0 && freeInodes >= 0) {
        out->f_favail = out->f_ffree = static_cast<fsfilcnt_t>(freeInodes.load());
        if (out->f_files == 0) out->f_files = 1 << 20;
      }
      if (r == 0 && freeKiB >= 0) out->f_bavail = static_cast<fsblkcnt_t>(freeKiB.load() * 1024 / out->f_frsize);
      return r;
    };
    calls.access = [this, system](const char* path, int mode) {
      return Refused(path) ? Fail(EACCES) : system.access(path, mode);
    };
    calls.rename = [this, system](const char* from, const char* to) {
      if (Refused(ParentOf(from)) || Refused(ParentOf(to))) return Fail(EACCES);
      if (const int error = refuse ? refuse("rename", from, to) : 0) return Fail(error);
      return system.rename(from, to);
    };
    calls.mkdir = [this, system](const char* path, mode_t mode) {
      if (Refused(ParentOf(path))) return Fail(EACCES);
      if (const int error = refuse ? refuse("mkdir", "", path) : 0) return Fail(error);
      return system.mkdir(path, mode);
    };
    calls.open = [this, system](const char* path, int flags, mode_t mode) {
      return (flags & O_CREAT) && Refused(ParentOf(path)) ? Fail(EACCES) : system.open(path, flags, mode);
    };
    orvek::setFileSystemCallsForTests(calls);
    outsideBefore = OutsideNow();
  }
  void TearDown() override {
    // The worker, if a failed check left one running, ends before the calls it makes change.
    Exit();
    orvek::setFaultHookForTests({});
    orvek::setFileSystemCallsForTests(orvek::FileSystemCalls::System());
    WriteProtect(work() + "shared", false);
    WriteProtect(work(), false);
    UpdaterFixture::TearDown();
  }
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  bool Refused(const std::string& path) const { return !refusedFolder.empty() && WithoutSlash(path) == refusedFolder; }
  // Makes a folder read-only; running as root, where its mode does not stop a write, its writes
  // are refused through the file-system calls as well.
  void WriteProtect(const std::string& folder, bool on) {
    if (Exists(folder)) static_cast<void>(chmod(folder.c_str(), on ? 0555 : 0755));
    if (geteuid() == 0) refusedFolder = on ? WithoutSlash(folder) : "";
  }

  Tree GameFiles() const {
    Tree files;
    for (const std::string& path : ListTree(work())) {
      if (path == "cache" || path.rfind("cache/", 0) == 0 || path == "update.ru" || path == "update.ru.tmp") continue;
      const bool folder = fs::is_directory(fs::symlink_status(work() + path));
      files[path + (folder ? "/" : "")] = folder ? "" : ReadFile(work() + path);
    }
    return files;
  }
  void ExpectOneWholeVersion(const std::string& when) {
    SCOPED_TRACE(when);
    if (DeviceVersion() == deviceVersionText("1.2.3.8.a")) {
      EXPECT_EQ(GameFiles(), kFaultedTree8);
    } else {
      EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
      EXPECT_EQ(GameFiles(), kFaultedTree9);
    }
    EXPECT_EQ(OutsideNow(), outsideBefore) << "outside the work folder";
  }
  void PrepareVersion8() {
    fs::remove_all(work());
    fs::remove_all(log());
    for (const auto& [path, content] : kFaultedTree8) {
      if (path.back() == '/') {
        fs::create_directories(work() + path);
      } else {
        WriteFile(work() + path, content);
      }
    }
    SetDeviceVersion("1.2.3.8.a");
    SetServerVersion("1.2.3.9.a");
    Publish("3.9.a", kFaultedArchive9);
  }
  // Installs 3.9 over 3.8 on this thread, killed at the given point (1 the first) of the step
  // named, or of the steps the filter takes; whether the install got that far.
  bool InstallKilledAt(const std::string& step, int point,
                       const std::function<bool(const char*, const std::string&)>& counted = {}) {
    int reached = 0;
    orvek::setFaultHookForTests([&](const char* at, const std::string& path) {
      const bool counts = counted ? counted(at, path) : step == at;
      if (counts && ++reached == point) throw KilledHere{};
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
        static_cast<void>(manager.doUpdate(false));
      } catch (const KilledHere&) {
        killed = true;
      }
    }
    orvek::setFaultHookForTests({});
    return killed;
  }
  std::string log() const { return docs.path() + "/update.log"; }
  std::string Logged() const { return ReadFile(log()); }
  // A folder and a file beside the documents folder, where the links planted below point.
  Tree OutsideNow() const {
    Tree tree;
    for (const std::string& path : ListTree(outside.path())) tree[path] = ReadFile(outside.path() + "/" + path);
    return tree;
  }
  std::string OutsideFolder() const { return outside.path() + "/folder"; }
  std::string OutsideFile() const { return outside.path() + "/file.txt"; }
  void Link(const std::string& target, const std::string& at) {
    fs::create_directories(ParentOf(at));
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
  }
  void Fifo(const std::string& at) {
    fs::create_directories(ParentOf(at));
    ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << at;
  }

  TempDir outside = [] {
    TempDir dir;
    WriteFile(dir.path() + "/folder/kept.txt", "kept outside");
    WriteFile(dir.path() + "/file.txt", "outside");
    return dir;
  }();
  Tree outsideBefore;
  // What statvfs tells free; -1: what the file system says.
  std::atomic<long long> freeInodes{-1};
  std::atomic<long long> freeKiB{-1};
  std::string refusedFolder;
  // The error a rename ("rename", from, to) or a new folder ("mkdir", "", path) fails with; 0 lets
  // it go.
  std::function<int(const std::string& call, const std::string& from, const std::string& to)> refuse;
};

// A fault planted before a start; it stands at the start after (unless it is undone by the
// install itself) and is mended before the last.
struct Fault {
  std::string name;
  std::function<void()> plant;
  // The last event of the first start's run, and a text its log holds.
  std::string end;
  std::string logged;
  bool standsAtTheNextStart;
  std::function<void()> mend;
};

TEST_F(InstallFaults, EveryStartFindsOneWholeVersionNamedByTheDeviceFile) {
  const std::string refused =
      "36:10005:update result: not defined error or finished state: " + std::to_string(orvek::kUnpackFailed);
  std::string lying = BuildZip(kFaultedArchive9);
  // The end record (the last 22 bytes, without a comment) counts one entry fewer on its disk and
  // in all than the directory holds.
  for (size_t at : {lying.size() - 22 + 8, lying.size() - 22 + 10}) --lying[at];
  const auto undoCalls = [this] {
    freeInodes = -1;
    freeKiB = -1;
    refuse = {};
    orvek::setFaultHookForTests({});
  };
  // Flips the statvfs figures once the install has recorded itself, that is after the unpack.
  const auto onceRecorded = [this](std::function<void()> then) {
    orvek::setFaultHookForTests([this, then](const char* step, const std::string& path) {
      if (std::string(step) == "rename" && path == cache() + "install.ru") then();
    });
  };
  const std::vector<Fault> faults = {
      {"too few inodes to unpack", [&] { freeInodes = 12; }, "36:10004", "needs 17 free inodes to unpack", true,
       undoCalls},
      {"too few inodes for the moves", [&] { onceRecorded([this] { freeInodes = 11; }); }, "36:10004",
       "needs 12 free inodes to move its files", true, undoCalls},
      {"inodes run out in the middle of the moves",
       [&] {
         refuse = [this](const std::string& call, const std::string&, const std::string& to) {
           if (call != "mkdir" || to != work() + "b") return 0;
           freeInodes = 0;
           return ENOSPC;
         };
       },
       "36:10004", "is out of inodes", true, undoCalls},
      {"too few bytes to unpack", [&] { freeKiB = 80; }, "36:10004", "KiB to unpack its files", true, undoCalls},
      {"bytes run out in the middle of the moves",
       [&] {
         refuse = [this](const std::string& call, const std::string& from, const std::string& to) {
           if (call != "rename" || to != work() + "keep.txt" || from.rfind(cache() + "staging/", 0) != 0) return 0;
           freeKiB = 16;
           return ENOSPC;
         };
       },
       "36:10004", "is full", true, undoCalls},
      {"a folder the install writes to is read-only", [&] { WriteProtect(work() + "shared", true); }, "33:10017",
       "the folder " + work() + "shared cannot be written", true, [&] { WriteProtect(work() + "shared", false); }},
      {"the work folder is read-only", [&] { WriteProtect(work(), true); }, "36:10017",
       "the work folder " + work() + " cannot be written", true, [&] { WriteProtect(work(), false); }},
      {"an end record that counts one entry fewer than the directory",
       [&] {
         server.setFile(ArchivePath("3.9.a"), lying);
         MD5 md5;
         md5.update(reinterpret_cast<const unsigned char*>(lying.data()), lying.size());
         PublishChecksum("3.9.a", "{\"md5\": \"" + md5.toString() + "\", \"res_size\": 10, \"zip_size\": 1}");
       },
       refused, "its end record counts 5 entries", true, [&] { Publish("3.9.a", kFaultedArchive9); }},
      {"a link at the cache", [&] { Link(OutsideFolder(), work() + "cache"); }, "33:10010", "", false, {}},
      {"a link at the staging folder", [&] { Link(OutsideFolder(), cache() + "staging"); }, "33:10010", "", false, {}},
      {"a link at the backup folder", [&] { Link(OutsideFolder(), cache() + "backup"); }, "33:10010", "", false, {}},
      {"a folder at the archive", [&] { WriteFile(cache() + "3.9.a.zip/x", "x"); }, "33:10010", "", false, {}},
      {"a link at the archive", [&] { Link(OutsideFile(), cache() + "3.9.a.zip"); }, "33:10010", "", false, {}},
      {"a FIFO at the archive", [&] { Fifo(cache() + "3.9.a.zip"); }, "33:10010", "", false, {}},
      {"a folder at the fetched version file",
       [&] { WriteFile(cache() + "update.ru/x", "x"); },
       "33:10010",
       "",
       false,
       {}},
      {"a link at the fetched version file",
       [&] { Link(OutsideFile(), cache() + "update.ru"); },
       "33:10010",
       "",
       false,
       {}},
      {"a FIFO at the checksum file", [&] { Fifo(cache() + "md5.ru"); }, "33:10010", "", false, {}},
      {"a link at the checksum file", [&] { Link(OutsideFile(), cache() + "md5.ru"); }, "33:10010", "", false, {}},
      {"a link at the version file's temporary copy",
       [&] { Link(OutsideFile(), work() + "update.ru.tmp"); },
       "33:10010",
       "",
       false,
       {}},
      {"a FIFO at the install record's temporary copy",
       [&] { Fifo(cache() + "install.ru.tmp"); },
       "33:10010",
       "",
       false,
       {}},
      {"a link at the install record", [&] { Link(OutsideFile(), cache() + "install.ru"); }, "33:10010", "", false, {}},
      {"a link at the log", [&] { Link(OutsideFile(), log()); }, "33:10010", "", false, {}},
      {"a folder at the log", [&] { WriteFile(log() + "/x", "x"); }, "33:10010", "", false, {}},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    PrepareVersion8();
    fault.plant();
    Start();
    ExpectOneWholeVersion("first start");
    EXPECT_EQ(Run().back(), fault.end);
    Exit();
    ExpectOneWholeVersion("after the first run");
    EXPECT_NE(Logged().find(fault.logged), std::string::npos) << Logged();
    if (fault.standsAtTheNextStart) {
      EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));
      Start();
      ExpectOneWholeVersion("the next start");
      EXPECT_EQ(Run().back(), fault.end) << "while the fault stands";
      Exit();
      ExpectOneWholeVersion("after the next run");
    }
    if (fault.mend) fault.mend();
    Start();
    EXPECT_EQ(Run().back(), "33:10010") << "once the fault is mended";
    Exit();
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
    ExpectOneWholeVersion("the last start");
    EXPECT_FALSE(Exists(cache() + "install.ru"));
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_FALSE(Exists(cache() + "backup"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log()))) << "the log is a file of its own";
  }
}

// A kill at each file the unpack writes: nothing of the new version is in place, and the next
// start installs it whole.
TEST_F(InstallFaults, AKillAtEachFileOfTheUnpackLeavesTheOldVersionAndTheNextStartInstalls) {
  for (int file = 1; file <= 6; ++file) {
    SCOPED_TRACE("killed before file " + std::to_string(file));
    PrepareVersion8();
    ASSERT_TRUE(InstallKilledAt("unpack", file));
    ExpectOneWholeVersion("after the kill");
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));

    Start();
    ExpectOneWholeVersion("the next start");
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_EQ(Run().back(), "33:10010");
    Exit();
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
    ExpectOneWholeVersion("after the next run");
  }
}

// Links in the game folder where the new version has a folder or a file: each is moved aside
// with the rest of what stood there, never written through, and what the version puts below a
// linked folder lands in a folder of its own.
TEST_F(InstallFaults, ALinkInTheGameFolderIsReplacedNotFollowed) {
  PrepareVersion8();
  fs::remove_all(work() + "shared");
  Link(OutsideFolder(), work() + "shared");
  fs::remove(work() + "keep.txt");
  Link(OutsideFile(), work() + "keep.txt");
  Start();
  EXPECT_EQ(Run().back(), "33:10010");
  Exit();
  EXPECT_EQ(GameFiles(), kFaultedTree9);
  EXPECT_EQ(OutsideNow(), outsideBefore);
}

// A kill at each step of the moves (what stood at an entry's path kept aside, an entry moved,
// a folder made), then a start on a disk that has filled up since: the install cannot be
// completed, so what was moved is put back, from what the disk holds alone, and its record goes;
// the start after, with room again, installs the version whole.
TEST_F(InstallFaults, AKillInTheMovesThenAStartWithoutRoomPutsBackWhatWasMoved) {
  int kills = 0;
  for (int point = 1;; ++point) {
    SCOPED_TRACE("killed at move step " + std::to_string(point));
    PrepareVersion8();
    const std::string game = work();
    // The steps that change the game folder: a rename into it or out of it, or a folder made.
    const auto inGame = [&](const std::string& path) {
      return path.rfind(game, 0) == 0 && path.rfind(cache(), 0) != 0 && path != game + "update.ru";
    };
    if (!InstallKilledAt("", point, [&](const char* step, const std::string& path) {
          return (std::string(step) == "rename" || std::string(step) == "folder") &&
                 (inGame(path) || path.rfind(cache() + "backup/", 0) == 0);
        })) {
      break;
    }
    ++kills;
    freeInodes = 0;
    Start();
    ExpectOneWholeVersion("the start without room");
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.8.a"));
    EXPECT_FALSE(Exists(cache() + "install.ru"));
    EXPECT_FALSE(Exists(cache() + "staging"));
    EXPECT_EQ(Run().back(), "36:10004");
    Exit();
    freeInodes = -1;
    Start();
    EXPECT_EQ(Run().back(), "33:10010");
    Exit();
    EXPECT_EQ(DeviceVersion(), deviceVersionText("1.2.3.9.a"));
    ExpectOneWholeVersion("the start with room");
  }
  // Three folders' steps and six files' moves at the least.
  EXPECT_GE(kills, 9);
}

}  // namespace
