/*
 * Drives SafeFile against a real temporary folder and checks what is left on disk after success,
 * failure or a stop. Injecting builds a table of system calls with one of them altered, and
 * SetSafeFileCallsForTests puts it in place for a single Replace. The other tests keep the
 * system's calls and put links, folders or leftovers where the temporary file goes. Replace writes
 * to the path plus .tmp and renames that over the target, so the checks look at both names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/SafeFile.h"
#include "base/SafeFileCalls.h"

namespace {

namespace fs = std::filesystem;
using Step = base::SafeFile::Step;

// A file that cannot be opened reads as an empty text, so a check for absence needs fs::exists
// instead.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tells a folder's descriptor from a file's; a descriptor that fstat rejects counts as no folder.
bool IsFolder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// One fault at one step of the write; every other call is the system's.
enum class Fault { None, ShortWrites, Interrupted, ShortThenFull, FileSync, Close, Rename, FolderSync };

// Starts from the system's table and replaces one entry at most. The lambdas capture a second,
// unaltered copy, so that they reach the real call and not themselves.
base::SafeFileCalls Injecting(Fault fault) {
  base::SafeFileCalls calls = base::SafeFileCalls::System();
  const auto system = base::SafeFileCalls::System();
  // Fails the way a system call does, with errno set and -1 returned; the write lambdas cast it to
  // ssize_t so that both their returns have one type.
  auto fail = [](int error) {
    errno = error;
    return -1;
  };
  switch (fault) {
    case Fault::None: break;
    // The comparison yields the byte count: 1 while anything is left, 0 for an empty write. The
    // 10000-byte text therefore needs 10000 calls.
    case Fault::ShortWrites:
      // One byte at a time.
      calls.write = [system](int fd, const void* bytes, size_t count) { return system.write(fd, bytes, count > 0); };
      break;
    case Fault::Interrupted:
      // The flag lives in the closure, so only its first call fails, with nothing written, and a
      // repeat of the same write succeeds.
      calls.write = [system, fail, interrupted = false](int fd, const void* bytes, size_t count) mutable {
        if (!std::exchange(interrupted, true)) return static_cast<ssize_t>(fail(EINTR));
        return system.write(fd, bytes, count);
      };
      break;
    case Fault::ShortThenFull:
      // This calls is the closure's own counter and hides the table of that name. The first write
      // really stores half, 5000 bytes if given 10000, so the failure meets a partly filled
      // temporary file.
      calls.write = [system, fail, calls = 0](int fd, const void* bytes, size_t count) mutable {
        if (++calls > 1) return static_cast<ssize_t>(fail(ENOSPC));
        return system.write(fd, bytes, count / 2);
      };
      break;
    case Fault::FileSync:
      // File and folder are synced through the same entry, so the descriptor's kind decides which
      // of the two fails.
      calls.fsync = [system, fail](int fd) { return IsFolder(fd) ? system.fsync(fd) : fail(EIO); };
      break;
    // The descriptor is really closed before the error is reported, so the test leaks none.
    case Fault::Close: calls.close = [system, fail](int fd) { return system.close(fd) == 0 ? fail(EIO) : -1; }; break;
    // Nothing is renamed on disk, so the old file must still be in place afterwards.
    case Fault::Rename: calls.rename = [fail](const char*, const char*) { return fail(EXDEV); }; break;
    case Fault::FolderSync:
      calls.fsync = [system, fail](int fd) { return IsFolder(fd) ? fail(EIO) : system.fsync(fd); };
      break;
  }
  return calls;
}

// Gives each test an empty folder named after the process and the test, so that parallel runs do
// not share files.
class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("safe-file-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The replaced calls would outlast a test that ended early, so they are put back here as well.
    base::SetSafeFileCallsForTests(base::SafeFileCalls::System());
    fs::remove_all(folder_);
  }

  fs::path folder_;
};

TEST_F(SafeFileTest, AFaultAtAnyStepIsReportedWithTheFileAndLeavesAWholeFile) {
  const std::string oldText = "old content\n";
  const std::string newText(10000, 'n');
  struct Case {
    Fault fault;
    Step failed;
    // Named in the error.
    std::string names;
    // What the path holds afterwards: the new content only once it was renamed in.
    bool holdsNew;
  };
  const Case cases[] = {
      {Fault::None, Step::None, "", true},
      {Fault::ShortWrites, Step::None, "", true},
      {Fault::Interrupted, Step::None, "", true},
      {Fault::ShortThenFull, Step::Write, "cannot write ", false},
      {Fault::FileSync, Step::Sync, "cannot sync ", false},
      {Fault::Close, Step::Close, "cannot close ", false},
      {Fault::Rename, Step::Rename, "cannot replace ", false},
      // The rename cannot be taken back: the new content is in place, whole.
      {Fault::FolderSync, Step::SyncFolder, "cannot sync the folder " + folder_.string(), true},
  };
  const fs::path path = folder_ / "store.txt";
  // Each case writes the old content again, because the one before it may have left the new
  // content.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << oldText; }
    base::SetSafeFileCallsForTests(Injecting(c.fault));
    const base::SafeFile::Result result = base::SafeFile::Replace(path.string(), newText);
    base::SetSafeFileCallsForTests(base::SafeFileCalls::System());
    EXPECT_EQ(result.failed, c.failed);
    // Written() is also false after a failed folder sync, although the new content is in place:
    // false does not mean that the old file is still there.
    EXPECT_EQ(result.Written(), c.failed == Step::None);
    if (c.failed == Step::None) {
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_NE(result.error.find(c.names), std::string::npos) << result.error;
      EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    }
    EXPECT_EQ(ReadAll(path), c.holdsNew ? newText : oldText);
    // Unlike a stop asked for by the callback, a reported fault leaves no temporary file.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  }
}

TEST_F(SafeFileTest, StoppingBeforeTheRenameLeavesTheOldFileAndTheTemporaryAsACrashWould) {
  const fs::path path = folder_ / "store.txt";
  { std::ofstream(path) << "old"; }
  std::string asked;
  // The callback receives the temporary name before the rename, and returning false ends Replace
  // there.
  const auto result = base::SafeFile::Replace(path.string(), "new", 0600, [&](const std::string& temporary) {
    asked = temporary;
    return false;
  });
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(result.Written());
  EXPECT_EQ(asked, path.string() + ".tmp");
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(ReadAll(asked), "new");
}

TEST_F(SafeFileTest, AMissingFolderIsCreatedAndALinkLeftInTheTemporaryPlaceIsNotFollowed) {
  // Neither a nor b exists yet, so Replace has to create two levels.
  const fs::path path = folder_ / "a" / "b" / "store.txt";
  ASSERT_TRUE(base::SafeFile::Replace(path.string(), "made").Written());
  EXPECT_EQ(ReadAll(path), "made");

  const fs::path victim = folder_ / "victim.txt";
  { std::ofstream(victim) << "untouched"; }
  // Opening this name for writing in the ordinary way would follow the link and overwrite the
  // victim. Replace must get past the link and still succeed.
  fs::create_symlink(victim, path.string() + ".tmp");
  EXPECT_TRUE(base::SafeFile::Replace(path.string(), "new").Written());
  EXPECT_EQ(ReadAll(victim), "untouched");
  EXPECT_EQ(ReadAll(path), "new");

  // A file written for a later rename refuses a link in its place.
  const fs::path aside = folder_ / "aside.txt";
  fs::create_symlink(victim, aside);
  EXPECT_EQ(base::SafeFile::WriteSynced(aside.string(), "new").failed, Step::Open);
  EXPECT_EQ(ReadAll(victim), "untouched");
}

// A folder where the temporary file goes stops the write, unless the caller asks to step round
// it; then the write goes through another temporary name, whose leftover from a crash is cleared
// first, and the folder is left as it was.
TEST_F(SafeFileTest, AFolderInTheTemporaryPlaceFailsTheWriteOrIsSteppedRound) {
  const fs::path path = folder_ / "store.txt";
  const fs::path obstacle = path.string() + ".tmp";
  // The inner folder keeps the obstacle from being empty, so a plain rmdir could not clear it.
  fs::create_directories(obstacle / "inside");
  EXPECT_EQ(base::SafeFile::Replace(path.string(), "new").failed, Step::Open);
  EXPECT_FALSE(fs::exists(path));

  { std::ofstream(path.string() + ".tmp.1") << "left by a crash"; }
  std::string asked;
  const auto result = base::SafeFile::Replace(
      path.string(), "new", 0600,
      [&](const std::string& temporary) {
        asked = temporary;
        return true;
      },
      base::SafeFile::Obstacle::Avoid);
  EXPECT_TRUE(result.Written()) << result.error;
  // The leftover was an ordinary file, so the first alternative name was cleared and used, not
  // skipped.
  EXPECT_EQ(asked, path.string() + ".tmp.1");
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_FALSE(fs::exists(asked));
  EXPECT_TRUE(fs::is_directory(obstacle / "inside"));

  // With every other name taken too, the write fails and names the last one tried.
  for (int n = 1; n <= base::SafeFile::kAvoidingNames; ++n)
    fs::create_directories(path.string() + ".tmp." + std::to_string(n) + "/inside");
  // The successful write renamed .tmp.1 away, which let the loop put a folder there too; now .tmp
  // and all its alternatives are blocked.
  const auto blocked = base::SafeFile::Replace(path.string(), "newer", 0600, {}, base::SafeFile::Obstacle::Avoid);
  EXPECT_EQ(blocked.failed, Step::Open);
  EXPECT_NE(blocked.error.find(".tmp." + std::to_string(base::SafeFile::kAvoidingNames)), std::string::npos)
      << blocked.error;
  EXPECT_EQ(ReadAll(path), "new");
}

}  // namespace
