// A change to two players (Bo accepts Ada's friend request) is saved whole or not at all: killed
// at any step of the save, or unable to write one file, the two files still agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PlayerFile.h"
#include "ServerTestClient.h"
#include "base/SafeFileCalls.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ID = msg::MessageID;

// How the killed run finds its data folder, its step, and where it notes the reply it got.
constexpr const char* kDataVariable = "TWO_PLAYER_SAVE_DATA";
constexpr const char* kStepVariable = "TWO_PLAYER_SAVE_STEP";
constexpr const char* kReplyVariable = "TWO_PLAYER_SAVE_REPLY";
constexpr int64_t kAda = 10001;
constexpr int64_t kBo = 10002;
constexpr int64_t kApplication = 1;  // Ada's request in Bo's mailbox
constexpr int32_t kAccept = 1;
// Saving two players: each file aside, the journal written, the journal in place, each file
// replaced, the journal removed.
constexpr int kSaveSteps = 7;
constexpr int kJournalInPlace = 4;

struct Friendship {
  bool adaListsBo = false;
  bool boListsAda = false;
  bool applicationLeft = false;
  bool operator==(const Friendship&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Friendship& f) {
    return out << "{Ada lists Bo " << f.adaListsBo << ", Bo lists Ada " << f.boListsAda << ", application left "
               << f.applicationLeft << "}";
  }
};
constexpr Friendship kBefore{false, false, true};
constexpr Friendship kAfter{true, true, false};

Friendship Of(Player ada, Player bo) {
  return {ada.FindFriend(kBo) != nullptr, bo.FindFriend(kAda) != nullptr, bo.FindMail(kApplication) != nullptr};
}

Friendship OfServer(GameServer& server) { return Of(*server.GetPlayer(kAda), *server.GetPlayer(kBo)); }

Friendship OfFiles(const fs::path& data) {
  std::string error;
  const auto ada = PlayerFile::Load(PlayerFile::PathOf(data.string(), kAda), error);
  const auto bo = PlayerFile::Load(PlayerFile::PathOf(data.string(), kBo), error);
  if (!ada || !bo) {
    ADD_FAILURE() << error;
    return {};
  }
  return Of(*ada, *bo);
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

ServerOptions OptionsOn(const fs::path& data) {
  ServerOptions options = TestOptions();
  options.dataDir = data.string();
  return options;
}

// Bo logs in and accepts the application.
ServerTestClient::Reply Accept(GameServer& server) {
  ServerTestClient bo(server);
  bo.Login(std::to_string(kBo));
  msg::CSMailFriend answer;
  answer.SetMail_id(kApplication);
  answer.SetState(kAccept);
  return bo.Send(ID::CSMailFriend, answer);
}

class TwoPlayerSaveTest : public ::testing::Test {
 protected:
  TwoPlayerSaveTest() : root(fs::temp_directory_path() / ("two-player-save-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    GameServer server(OptionsOn(root / "seed"));
    Player ada = server.NewPlayer();
    ada.name = "Ada";
    Player bo = server.NewPlayer();
    bo.name = "Bo";
    Player::Mail application;
    application.id = kApplication;
    application.type = GameRules::kMailFriendRequest;
    application.fromId = ada.accountId;
    application.from = ada.name;
    bo.mails.push_back(application);
    EXPECT_EQ(server.PutPlayer(ada), kAda);
    EXPECT_EQ(server.PutPlayer(bo), kBo);
  }
  ~TwoPlayerSaveTest() override { fs::remove_all(root); }

  // A copy of the two players' folder.
  fs::path Fresh(const std::string& name) const {
    const fs::path data = root / name;
    fs::copy(root / "seed", data, fs::copy_options::recursive);
    return data;
  }

  fs::path root;
};

// The run that is killed, in a process of its own (started by the test below, never on its
// own): its server dies at the step asked, or it notes the reply and is then killed.
TEST(TwoPlayerSaveKilledRun, DISABLED_AcceptsTheApplication) {
  const char* data = std::getenv(kDataVariable);
  const char* step = std::getenv(kStepVariable);
  const char* reply = std::getenv(kReplyVariable);
  ASSERT_TRUE(data && step && reply);
  ServerOptions options = OptionsOn(data);
  options.dieAtSaveStep = std::atoi(step);
  GameServer server(options);
  const ServerTestClient::Reply answer = Accept(server);
  {
    std::ofstream out(reply);
    out << answer.id << " ";
    out << (answer.id == static_cast<int32_t>(ID::SCMailFriend)
                ? ServerTestClient::Parse<msg::SCMailFriend>(answer).State()
                : -1)
        << "\n";
  }
  ::kill(::getpid(), SIGKILL);
}

// Runs the killed run on the folder; true when it died by SIGKILL.
bool RunKilled(const fs::path& data, int step, const fs::path& reply) {
  std::vector<std::string> environment{std::string(kDataVariable) + "=" + data.string(),
                                       std::string(kStepVariable) + "=" + std::to_string(step),
                                       std::string(kReplyVariable) + "=" + reply.string()};
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=TwoPlayerSaveKilledRun.*",
              disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 3000) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the killed run did not end";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Before the journal is in place nothing is saved; from then on the whole change is, and a
// restart finishes it. Past the last step the reply was sent, and says done.
TEST_F(TwoPlayerSaveTest, KilledAtAnyStepBothFilesAgreeWithTheReplySentOrWithTheStateBefore) {
  for (int step = 1; step <= kSaveSteps + 1; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    const fs::path data = Fresh("step-" + std::to_string(step));
    const fs::path replyFile = root / ("reply-" + std::to_string(step));
    ASSERT_TRUE(RunKilled(data, step, replyFile));
    int32_t replyId = 0;
    int32_t state = -1;
    std::ifstream reply(replyFile);
    const bool replied = static_cast<bool>(reply >> replyId >> state);
    ASSERT_EQ(replied, step > kSaveSteps);
    if (replied) {
      EXPECT_EQ(replyId, static_cast<int32_t>(ID::SCMailFriend));
      EXPECT_EQ(state, 0);
    }

    const Friendship want = step >= kJournalInPlace ? kAfter : kBefore;
    GameServer restarted(OptionsOn(data));
    EXPECT_EQ(OfServer(restarted), want);
    EXPECT_EQ(OfFiles(data), want);
    EXPECT_EQ(FilesIn(data / "players"), (std::set<std::string>{"10001.json", "10002.json"}));
  }
}

TEST_F(TwoPlayerSaveTest, WhenTheSecondFileCannotBeWrittenNothingChangesAndTheReplySaysSo) {
  const fs::path data = Fresh("blocked");
  GameServer server(OptionsOn(data));
  // Bo's file is written after Ada's; a folder stands where its new text would go.
  const fs::path blocker = PlayerFile::PathOf(data.string(), kBo) + ".new";
  fs::create_directory(blocker);
  EXPECT_EQ(ServerTestClient::ErrorOf(Accept(server)), Refusal::kServerError);
  EXPECT_EQ(OfServer(server), kBefore);
  EXPECT_EQ(OfFiles(data), kBefore);
  EXPECT_EQ(FilesIn(data / "players"), (std::set<std::string>{"10001.json", "10002.json", "10002.json.new"}));

  fs::remove(blocker);
  const ServerTestClient::Reply accepted = Accept(server);
  ASSERT_EQ(accepted.id, static_cast<int32_t>(ID::SCMailFriend));
  EXPECT_EQ(ServerTestClient::Parse<msg::SCMailFriend>(accepted).State(), 0);
  EXPECT_EQ(OfServer(server), kAfter);
  EXPECT_EQ(OfFiles(data), kAfter);
}

// A folder that cannot be synced after the rename leaves the new file whole in place: the save
// counts, so that the reply and the player's file never disagree.
TEST_F(TwoPlayerSaveTest, AFolderSyncThatFailsAfterTheRenameKeepsTheSave) {
  const fs::path data = Fresh("unsynced");
  std::string error;
  auto ada = PlayerFile::Load(PlayerFile::PathOf(data.string(), kAda), error);
  ASSERT_TRUE(ada) << error;
  ada->name = "Ada Renamed";
  base::SafeFileCalls calls = base::SafeFileCalls::System();
  const auto system = base::SafeFileCalls::System();
  calls.fsync = [system](int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EIO;
      return -1;
    }
    return system.fsync(fd);
  };
  base::SetSafeFileCallsForTests(calls);
  const bool saved = PlayerFile::Save(data.string(), *ada, error);
  base::SetSafeFileCallsForTests(system);
  EXPECT_TRUE(saved) << error;
  const auto reread = PlayerFile::Load(PlayerFile::PathOf(data.string(), kAda), error);
  ASSERT_TRUE(reread) << error;
  EXPECT_EQ(reread->name, "Ada Renamed");
}

// Once the journal is in place the change is saved, even when a file cannot be replaced yet:
// the next save replaces it first, so that the journal never outlives a later change.
TEST_F(TwoPlayerSaveTest, AFileNotReplacedAfterTheJournalIsInPlaceIsReplacedBeforeTheNextSave) {
  const fs::path data = Fresh("unfinished");
  GameServer server(OptionsOn(data));
  const fs::path ada = PlayerFile::PathOf(data.string(), kAda);
  fs::remove(ada);
  fs::create_directories(fs::path(ada) / "in-the-way");
  const ServerTestClient::Reply accepted = Accept(server);
  ASSERT_EQ(accepted.id, static_cast<int32_t>(ID::SCMailFriend));
  EXPECT_EQ(ServerTestClient::Parse<msg::SCMailFriend>(accepted).State(), 0);
  EXPECT_EQ(OfServer(server), kAfter);
  EXPECT_TRUE(FilesIn(data / "players").count("change.journal"));

  fs::remove_all(ada);
  ServerTestClient(server).Login(std::to_string(kAda));  // saves Ada's file
  EXPECT_EQ(OfFiles(data), kAfter);
  EXPECT_EQ(FilesIn(data / "players"), (std::set<std::string>{"10001.json", "10002.json"}));
}

// A journal whose change cannot be finished, or a player file that cannot be read, keeps the
// server from starting, and the reason names which of the two.
TEST_F(TwoPlayerSaveTest, ADamagedJournalOrPlayerFileKeepsTheServerFromStartingAndSaysWhich) {
  struct Case {
    const char* file;  // in the players' folder
    const char* text;
    const char* reason;  // how the start's error begins
  };
  for (const Case& c : {Case{"change.journal", "10001\n", "cannot finish the saved change: "},
                        Case{"10001.json", "{", "unreadable player file: "}}) {
    SCOPED_TRACE(c.file);
    const fs::path data = Fresh(std::string("damaged-") + c.file);
    const fs::path damaged = data / "players" / c.file;
    std::ofstream(damaged) << c.text;
    try {
      GameServer server(OptionsOn(data));
      ADD_FAILURE() << "the server started";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(c.reason, 0), 0u) << what;
      EXPECT_NE(what.find(damaged.string()), std::string::npos) << what;
    }
  }
}

// A new ready guest's company changes several accounts too: a companion whose file cannot be
// written refuses the login, and no companion's friends change, in memory or on disk.
TEST(CompanySaveTest, ACompanionThatCannotBeSavedRefusesTheLoginAndChangesNoCompanion) {
  const fs::path data = fs::temp_directory_path() / ("company-save-" + std::to_string(::getpid()));
  fs::remove_all(data);
  ServerOptions options = OptionsOn(data);
  options.readyGuest = true;
  options.readyGuestCompany = true;
  GameServer server(options);
  ServerTestClient first(server);
  const int64_t willow = server.GetPlayer(first.Login().AccountId())->friends.at(0).id;
  const size_t friends = server.GetPlayer(willow)->friends.size();
  const auto friendsOnDisk = [&] {
    std::string error;
    const auto file = PlayerFile::Load(PlayerFile::PathOf(data.string(), willow), error);
    return file ? file->friends.size() : size_t{0};
  };
  ASSERT_EQ(friendsOnDisk(), friends);

  const fs::path blocker = PlayerFile::PathOf(data.string(), willow) + ".new";
  fs::create_directory(blocker);
  ServerTestClient refused(server);
  msg::CSLogin login;
  login.SetMid("00:11:22:33:44:55");
  login.SetVersion("1.0.0.0");
  EXPECT_EQ(ServerTestClient::ErrorOf(refused.Send(ID::CSLogin, login)), Refusal::kServerError);
  EXPECT_EQ(server.GetPlayer(willow)->friends.size(), friends);
  EXPECT_EQ(friendsOnDisk(), friends);

  fs::remove(blocker);
  ServerTestClient next(server);
  const int64_t guest = next.Login().AccountId();
  EXPECT_NE(server.GetPlayer(willow)->FindFriend(guest), nullptr);
  EXPECT_EQ(friendsOnDisk(), friends + 1);
  fs::remove_all(data);
}

}  // namespace
