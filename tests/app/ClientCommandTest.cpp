/*
 * Starts the built client as a separate process and judges it by what a caller sees: exit status,
 * the two output streams and the files it leaves. Each test gets an empty folder of its own, and
 * Run turns one command line into an Outcome through files in that folder. Status 2 stands for a
 * refused command line and 4 for a data folder another client holds. The lock test also takes the
 * lock itself, once in the test process and once in a forked child.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class ClientCommandTest : public ::testing::Test {
 protected:
  fs::path temp;

  void SetUp() override {
    // Process id and test name together keep tests apart, also when several processes run them at
    // once.
    temp = fs::temp_directory_path() / ("cardclient-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp);
    fs::create_directories(temp);
  }
  void TearDown() override { fs::remove_all(temp); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Outcome Run(const std::string& args) const {
    // The shell splits args into words, so callers pass several options in one string and a path
    // in it must hold no spaces; only the program and the output files are quoted.
    const std::string command = std::string("'") + CARDCLIENT_PATH + "' " + args + " >'" + (temp / "out").string() +
                                "' 2>'" + (temp / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome o;
    // A normal exit gives 0 to 255, so -1 cannot be mistaken for a status of the client.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Read(temp / "out");
    o.err = Read(temp / "err");
    return o;
  }
};

TEST_F(ClientCommandTest, HelpListsTheOptions) {
  const Outcome o = Run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* option :
       {"--data", "--resources", "--frames", "--seconds", "--dump", "--seed", "--presses", "--help"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  EXPECT_EQ(o.err, "");
}

TEST_F(ClientCommandTest, BadCommandLinesExitWithOneLineAndStatusTwo) {
  std::ofstream(temp / "plain-file") << "x";
  fs::create_directories(temp / "locked");
  fs::permissions(temp / "locked", fs::perms::none);
  // Asked of the system once the permissions are gone: if the folder can still be read, the two
  // locked cases would not be refused and are left out.
  const bool rootIgnoresPermissions = ::access((temp / "locked").c_str(), R_OK) == 0;
  struct Case {
    std::string args;
    std::string says;
  };
  // The limits are tried from just outside: 4294967296 is one above the largest 32-bit value, and
  // 0 is the first count that is not positive. 12x starts as a number and nan is one to the usual
  // parsers, yet both must be refused.
  std::vector<Case> cases = {
      {"--bogus", "unknown option '--bogus'"},
      {"--dump=yes", "unknown option"},
      {"--walk=old-player",
       "--walk takes no value, 'new-player', 'cards', 'levelup', 'lottery', 'tasks', 'shop', 'friends', 'account', "
       "'growth' or 'random'"},
      {"--walk --seed 3", "--seed, --presses and --lossy belong to --walk=random"},
      {"--walk=lottery --lossy", "--seed, --presses and --lossy belong to --walk=random"},
      {"--walk=random --seed -1", "--seed needs a whole number from 0 to 4294967295"},
      {"--walk=random --seed 4294967296", "--seed needs a whole number from 0 to 4294967295"},
      {"--walk=random --presses 0", "--presses needs a positive whole number"},
      {"--frames", "needs a value"},
      {"--frames 0", "--frames needs a positive whole number"},
      {"--frames 12x", "--frames needs a positive whole number"},
      {"--seconds nan", "--seconds needs a positive number"},
      {"--resources " + (temp / "missing").string(),
       "cannot read the resources folder '" + (temp / "missing").string() + "': No such file or directory"},
      {"--resources " + (temp / "plain-file").string(),
       "cannot read the resources folder '" + (temp / "plain-file").string() + "': Not a directory"},
      {"--data " + (temp / "plain-file").string(),
       "cannot use the data folder '" + (temp / "plain-file").string() + "': Not a directory"},
      {"--data " + (temp / "plain-file" / "below").string(),
       "cannot use the data folder '" + (temp / "plain-file" / "below").string() + "': Not a directory"},
  };
  // Root reads and writes any folder.
  if (!rootIgnoresPermissions) {
    cases.push_back({"--data " + (temp / "locked").string(),
                     "cannot use the data folder '" + (temp / "locked").string() + "': Permission denied"});
    cases.push_back({"--data " + (temp / "locked" / "below").string(),
                     "cannot use the data folder '" + (temp / "locked" / "below").string() + "': Permission denied"});
  }
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.args << ": " << o.err;
    EXPECT_EQ(o.out, "") << c.args;
  }
  // TearDown has to open the folder to remove it, which fails for an ordinary user while it has no
  // permissions.
  fs::permissions(temp / "locked", fs::perms::owner_all);
}

TEST_F(ClientCommandTest, HeadlessRunReachesTheLoginSceneAndTheNextRunFindsItsPreferences) {
  const fs::path data = temp / "data";
  const Outcome first = Run("--data " + data.string() + " --frames 100 --dump");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("no preferences yet, they go to " + (data / "prefs.txt").string() + "; run 1"),
            std::string::npos)
      << first.out;
  const size_t login = first.out.find("=== scene loaded: LoginScene");
  ASSERT_NE(login, std::string::npos) << first.out;
  const size_t exit = first.out.find("=== exit: LoginScene (frame 100");
  ASSERT_NE(exit, std::string::npos) << first.out;
  // Cuts the dump between the two headings, so the names must occur in the login scene's part and
  // not just somewhere in the output.
  const std::string loginTree = first.out.substr(login, exit - login);
  for (const char* part : {"Main Camera", "LoginLogic", "WindowRoot", "HUDFPS"})
    EXPECT_NE(loginTree.find(part), std::string::npos) << part;
  EXPECT_EQ(first.out.find("Logo ", login), std::string::npos) << "the start scene is gone";
  EXPECT_NE(first.out.find("GameManager", exit), std::string::npos) << "the game was started";
  EXPECT_NE(first.out.find("clip=LoginSceneMusic playing", exit), std::string::npos) << "its sounds are there";
  EXPECT_EQ(first.err.find("error"), std::string::npos) << first.err;
  EXPECT_TRUE(fs::exists(data / "prefs.txt"));

  const Outcome second = Run("--data " + data.string() + " --frames 2");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("preferences loaded from " + (data / "prefs.txt").string() + "; run 2"), std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("==="), std::string::npos) << "no dump unless asked";

  // Overwrites the file with text that holds no run count: the client must still start, and counts
  // from 1 again.
  std::ofstream(data / "prefs.txt", std::ios::trunc) << "not a preference file\n";
  const Outcome third = Run("--data " + data.string() + " --frames 1");
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_NE(third.out.find("no run count in the preferences at " + (data / "prefs.txt").string() + "; run 1"),
            std::string::npos)
      << third.out;
}

// Two clients on one data folder: the second start says which process holds it and ends with
// its own status, touching nothing; a holder that was killed leaves the folder free.
TEST_F(ClientCommandTest, ASecondClientOnADataFolderEndsWithItsOwnStatusAndAKilledOneLeavesNoLock) {
  const fs::path data = temp / "data";
  fs::create_directories(data);
  {
    // Lives only in this block, so that the child below can take the same folder.
    eng::DataFolderLock first;
    ASSERT_EQ(first.Take(data.string()).outcome, eng::DataFolderLock::Outcome::Taken);
    const Outcome second = Run("--data " + data.string() + " --frames 2");
    EXPECT_EQ(second.status, 4) << second.err;
    EXPECT_NE(second.err.find("the data folder '" + data.string() + "' is in use by another client (process " +
                              std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_FALSE(fs::exists(data / "prefs.txt")) << "the second start read and wrote nothing";
  }

  // The child reports over the pipe when it has tried the lock; without that signal the next run
  // could start before the folder is held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    eng::DataFolderLock lock;
    // A byte carries the result, since a failed expectation in the child would not reach the
    // parent's test result.
    const char taken = lock.Take(data.string()).outcome == eng::DataFolderLock::Outcome::Taken ? 'y' : 'n';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char taken = 0;
  // The parent's writing end is closed by now, so a child that dies early makes read return 0
  // instead of blocking forever.
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(taken, 'y');
  EXPECT_EQ(Run("--data " + data.string() + " --frames 2").status, 4);
  ::kill(holder, SIGKILL);
  int raw = 0;
  // Waits until the killed process is really gone; a run started straight after the signal might
  // still find the lock held.
  ASSERT_EQ(::waitpid(holder, &raw, 0), holder);
  // The lock file outlives its holder, so its mere presence must not count as in use.
  ASSERT_TRUE(fs::exists(data / eng::DataFolderLock::kFileName));
  const Outcome after = Run("--data " + data.string() + " --frames 2");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("; run 1"), std::string::npos) << after.out;
}

}  // namespace
