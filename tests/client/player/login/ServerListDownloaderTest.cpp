/*
 * Plays the splash window's start, from resource update to server list to login controls, against
 * a scripted updater and a scripted web. A test typically puts an answer at kListUrl, opens the
 * splash window, then steps frames while it changes the static fields of FakeUpdater to script
 * what the updater reports. The list is requested once the update has finished, failed, run out of
 * its ten seconds or been left out. A list with a usable server leads to the login panel, any
 * other outcome to a retry pop-up. Settings and useResUpdate have to be in place before
 * OpenSplash.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "LoginWorld.h"
#include "core/roots/BoxManager.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/iPhone.h"
#include "native/ResUpdate.h"
#include "ngui/UILabel.h"
#include "ngui/UIPopupList.h"
#include "ngui/UISlider.h"
#include "player/login/LoginSettings.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"

namespace {

// The fourth field is the state: Old with 0 is kept out of the pop-up list, while New with 5
// appears under its bare name. Two servers sent therefore mean exactly one item, "New".
constexpr const char* kTwoServers = "1\tOld\thttp://127.0.0.1:7001/\t0\n2\tNew\thttp://127.0.0.1:7002/\t5\n";

// GoogleTest builds a new fixture for each test, so each starts with its own LoginWorld. The
// helpers look the window up at every call, so they are of use only after OpenSplash.
class ServerListDownloaderTest : public ::testing::Test {
 protected:
  // The bar runs from 0 to 1. The update fills it up to 0.95, so 40 percent reads 0.4 * 0.95 =
  // 0.38, and the last 0.05 comes with the list.
  float Bar() const { return world.splash()->progressSlider->GetComponent<UISlider>()->sliderValue(); }
  std::vector<std::string> PopupItems() const { return world.splash()->serverPopup->items; }
  bool LoginShown() const { return world.splash()->loginPanel->activeSelf(); }

  LoginWorld world;
};

TEST_F(ServerListDownloaderTest, FinishedUpdateLeadsToTheListAndTheLoginControls) {
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  world.Step();
  EXPECT_FALSE(LoginShown());
  EXPECT_TRUE(world.splash()->progressSlider->activeSelf());
  EXPECT_EQ(FakeUpdater::initCalls, 1);
  // The updater puts the bare name under its documents folder, the data folder.
  EXPECT_EQ(FakeUpdater::workDir, ServerListDownloader::WorkFolderName);
  // The shipped version record is what the updater reads as the installed version.
  std::ifstream copied(std::filesystem::path(ServerListDownloader::WorkFolder()) / "update.ru");
  // A missing copy leaves this text empty, so the search below fails for an absent file as well as
  // for a wrong one.
  std::stringstream text;
  text << copied.rdbuf();
  EXPECT_NE(text.str().find("\"v\""), std::string::npos);

  FakeUpdater::percent = 40;
  world.Step();
  EXPECT_FLOAT_EQ(Bar(), 0.4f * 0.95f);
  EXPECT_EQ(world.splash()->progressLabel->GetComponent<UILabel>()->text(), ServerListDownloader::ProgressText);
  // The list has to wait for the update: no request may go out while the updater still reports
  // progress.
  EXPECT_TRUE(world.web->requests().empty());

  FakeUpdater::event = ResUpdate::Finished;
  world.Step();
  EXPECT_EQ(FakeUpdater::exitCalls, 1);
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
  EXPECT_EQ(world.web->requests().size(), 1u);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);
  EXPECT_EQ(PopupItems(), std::vector<std::string>{"New"});
  EXPECT_EQ(world.splash()->serverPopup->selection(), "New");
  EXPECT_FALSE(world.splash()->progressSlider->activeSelf());
  EXPECT_FALSE(world.downloader()->enabled());
  // Taken after the downloader has switched itself off. Later frames must not tick an updater that
  // has already been told to exit.
  const int ticks = FakeUpdater::tickCalls;
  world.Steps(5);
  EXPECT_EQ(FakeUpdater::tickCalls, ticks);
}

// The finished update marks the data folder and every file and folder under it, and nothing
// else: a link inside leads out of it and is not followed.
TEST_F(ServerListDownloaderTest, AFinishedUpdateKeepsTheDataFolderAndNothingElseOutOfTheBackup) {
  namespace fs = std::filesystem;
  // A sibling whose name begins with the data folder's own name. A plain prefix comparison would
  // take it for a part of the data folder, which the check with the closing slash below rules out.
  const fs::path outside = world.data().parent_path() / (world.data().filename().string() + "-outside");
  fs::create_directories(outside / "deep");
  std::ofstream(outside / "deep" / "photo.jpg") << "x";
  fs::create_directories(world.data() / "cache" / "v2");
  std::ofstream(world.data() / "cache" / "v2" / "pack.zip") << "x";
  std::ofstream(world.data() / "prefs.txt") << "x";
  fs::create_directory_symlink(outside, world.data() / "elsewhere");
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  world.Step();
  EXPECT_TRUE(eng::iPhone::NoBackupPaths().empty());  // not before the update ends

  FakeUpdater::event = ResUpdate::Finished;
  world.Step();
  EXPECT_TRUE(eng::iPhone::HasNoBackupFlag(world.data().string()));
  size_t entries = 0;
  // By default this iterator lists a link to a folder as an entry but does not enter it. So
  // "elsewhere" is visited and must be unmarked, while "deep" and its photo are never reached
  // here; the loop over NoBackupPaths covers those.
  for (const auto& entry : fs::recursive_directory_iterator(world.data())) {
    ++entries;
    EXPECT_EQ(eng::iPhone::HasNoBackupFlag(entry.path().string()), !entry.is_symlink()) << entry.path();
  }
  EXPECT_GE(entries, 6u);  // the test's five and the updater's work folder at least
  // The closing slash makes the prefix end at a folder border: for data folder /t/a, "/t/a/cache"
  // passes and "/t/a-outside" does not. The data folder itself has no slash at its end, hence the
  // separate comparison in the loop.
  const std::string root = world.data().lexically_normal().string() + "/";
  for (const std::string& marked : eng::iPhone::NoBackupPaths()) {
    EXPECT_TRUE(marked + "/" == root || marked.rfind(root, 0) == 0) << marked;
  }
  // The folder lies beside the data folder, not in it, so the test removes it itself.
  fs::remove_all(outside);
}

TEST_F(ServerListDownloaderTest, SilentUpdaterShowsASyntheticBarAndIsAbandonedAtTenSeconds) {
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  // updateTimer counts down from 10, so 10 minus it is the time used. Steps of 0.25 s are exact in
  // binary floating point, so the loop stops right on the asked second with no rounding drift:
  // 9.75 s is 39 steps.
  auto atSeconds = [&](float seconds) {
    while (10.0f - ServerListDownloader::updateTimer < seconds) world.Step(0.25f);
  };
  // With no percentage from the updater the bar first stays at zero. It is not simply elapsed time
  // over ten, which would read 0.275 of the update's share here and 0.65 at 6.5 s instead of the
  // half expected below.
  atSeconds(2.75f);
  EXPECT_EQ(Bar(), 0.0f);
  EXPECT_TRUE(world.splash()->progressLabel->GetComponent<UILabel>()->text().empty());
  atSeconds(6.5f);
  EXPECT_FLOAT_EQ(Bar(), 0.5f * 0.95f);
  atSeconds(9.75f);
  EXPECT_TRUE(world.downloader()->isUpdating);
  // Fast stepping keeps real time while the update runs, and only then.
  EXPECT_TRUE(ResUpdate::Running());
  EXPECT_TRUE(world.web->requests().empty());
  // The same silent state for 39 frames: logged once.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "Update event"), 1u);

  // The fortieth quarter second brings the time to 10 exactly. In this one frame the updater is
  // told to exit, the error is logged and the list is requested.
  world.Step(0.25f);
  EXPECT_FALSE(world.downloader()->isUpdating);
  EXPECT_FALSE(ResUpdate::Running());
  EXPECT_EQ(FakeUpdater::exitCalls, 1);
  EXPECT_EQ(world.web->requests().size(), 1u);
  world.ExpectLog(eng::LogType::Error, "took too long");
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
}

// Stopped, an install would leave the files it changes mixed for the login: one the window runs
// out in is ticked to its end, its progress on the bar and the label saying what runs; a download
// after it is abandoned as any other.
TEST_F(ServerListDownloaderTest, AnInstallTheWindowRunsOutInIsWaitedForWithItsProgressShown) {
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  // Leaves one second of the window. The install is reported just before a frame of two seconds,
  // so the window runs out at 11 s with the install already known.
  world.Step(9.0f);
  FakeUpdater::event = ResUpdate::Installing;
  FakeUpdater::percent = 10;
  world.Step(2.0f);
  const auto label = [&] { return world.splash()->progressLabel->GetComponent<UILabel>()->text(); };
  EXPECT_TRUE(world.downloader()->isUpdating);
  EXPECT_EQ(FakeUpdater::exitCalls, 0);
  EXPECT_EQ(label(), ServerListDownloader::InstallText);
  FakeUpdater::percent = 60;
  // One frame of five seconds must give one tick, whatever its length. It also shows that ticks go
  // on past the window as long as the install lasts.
  const int ticks = FakeUpdater::tickCalls;
  world.Step(5.0f);
  EXPECT_EQ(FakeUpdater::tickCalls, ticks + 1);
  EXPECT_FLOAT_EQ(Bar(), 0.6f * 0.95f);
  EXPECT_TRUE(world.web->requests().empty());
  // Two frames have passed with the window over and the install running, yet the wait is logged
  // once.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "waiting for its end"), 1u);

  // The next version's download.
  FakeUpdater::event = ResUpdate::DownloadStarted;
  world.ExpectLog(eng::LogType::Error, "took too long");
  // The window ran out long ago, so the first frame that reports something other than an install
  // ends the update. The label goes back from the install text to the progress text.
  world.Step();
  EXPECT_EQ(FakeUpdater::exitCalls, 1);
  EXPECT_EQ(label(), ServerListDownloader::ProgressText);
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
}

TEST_F(ServerListDownloaderTest, FailureEventsAbandonTheUpdateOnceEvenWithTheWatchdogDue) {
  for (int event : {ResUpdate::NotEnoughSpace, ResUpdate::UpdateFailed, ResUpdate::VersionCheckFailed}) {
    // Each event needs an untouched start. The counts are compared with 1 in every round, so they
    // have to begin again with each inner world; use inner here, not the fixture's world.
    LoginWorld inner;
    inner.AllowErrors();
    inner.web->SetText(LoginWorld::kListUrl, kTwoServers);
    inner.OpenSplash();
    inner.Step();
    FakeUpdater::event = event;
    inner.Step(10.0f);  // the watchdog runs out in the same frame
    EXPECT_EQ(FakeUpdater::exitCalls, 1) << event;
    EXPECT_EQ(inner.web->requests().size(), 1u) << event;
    // Further frames still see the failure event and a window that has run out. Neither may exit
    // the updater or request the list a second time.
    inner.Steps(3);
    EXPECT_EQ(FakeUpdater::exitCalls, 1) << event;
    EXPECT_EQ(inner.web->requests().size(), 1u) << event;
    EXPECT_TRUE(inner.splash()->loginPanel->activeSelf()) << event;
    EXPECT_TRUE(eng::iPhone::NoBackupPaths().empty()) << event;  // only a finished update marks
  }
}

// The line that ends an update says why: the updater's last event, what it means and, where the
// dictionary shipped with the client has one, the updater's own text. A stop that carries no
// message id does not hide the event before it.
TEST_F(ServerListDownloaderTest, TheLineThatEndsAnUpdateNamesTheLastEventAndItsText) {
  const std::string watchdog = "Resource update took too long; going on without it. Last updater event ";
  const std::string mismatch = watchdog + "10016: the downloaded archive failed its MD5 check";
  struct Case {
    std::vector<int> events;  // one a frame
    float lastFrame;          // seconds; 10 runs the watchdog out
    std::string line;
  };
  // A mismatch alone does not end the update, so the first two cases need the ten-second frame to
  // reach the watchdog. UpdateFailed ends it in its own frame; the 0.1 s frame after it only
  // checks that the line is not repeated.
  const Case cases[] = {
      {{ResUpdate::ArchiveMismatch}, 10.0f, mismatch},
      {{ResUpdate::ArchiveMismatch, ResUpdate::None}, 10.0f, mismatch},
      {{}, 10.0f, watchdog + "-1: no event from the updater"},
      {{ResUpdate::UpdateFailed},
       0.1f,
       "Resource update failed; going on without it. Last updater event 10005: the download failed or was "
       "interrupted (\"The update could not be completed.\")"},
  };
  for (const Case& c : cases) {
    LoginWorld inner;
    inner.AllowErrors();
    inner.web->SetText(LoginWorld::kListUrl, kTwoServers);
    inner.OpenSplash();
    // Each event stays set for one whole frame before the next replaces it. That lets None follow
    // the mismatch, and the line must still name 10016.
    for (int event : c.events) {
      FakeUpdater::event = event;
      inner.Step();
    }
    inner.Step(c.lastFrame);
    EXPECT_EQ(FakeUpdater::exitCalls, 1) << c.line;
    // The count is for the full sentence, so a wrong event number, a missing explanation or a
    // second copy of the line fails the case.
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, c.line), 1u) << c.line;
  }
}

// A tick that blocked in the version check past the window must not be followed by another.
TEST_F(ServerListDownloaderTest, NoTickStartsOnceTheWindowHasRunOut) {
  world.ExpectLog(eng::LogType::Error, "took too long");
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  world.Step();
  // The count is taken with the window still open. The long frame must end the update without
  // adding to it, unlike during an install, where ticking goes on.
  const int ticks = FakeUpdater::tickCalls;
  world.Step(10.0f);  // the frame after a check that blocked for the whole window
  EXPECT_EQ(FakeUpdater::tickCalls, ticks);
  EXPECT_EQ(FakeUpdater::exitCalls, 1);
}

TEST_F(ServerListDownloaderTest, WithoutTheUpdateTheListIsFetchedAtOnce) {
  // Appending keeps what the settings file already holds. The line must be written before the
  // splash window opens, and this is the way through the file that other tests shorten by setting
  // useResUpdate directly.
  std::ofstream(world.data() / std::string(LoginSettings::FileName), std::ios::app)
      << LoginSettings::UseResUpdate << "=false\n";
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  world.Step();
  EXPECT_EQ(FakeUpdater::initCalls, 0);
  EXPECT_EQ(world.web->requests().size(), 1u);
  // With no update to wait for, the bar stands at the update's full share from the first frame,
  // and only the list's 0.05 is left.
  EXPECT_FLOAT_EQ(Bar(), 0.95f);
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
}

TEST_F(ServerListDownloaderTest, OnTheDeviceTheSettingCannotTurnTheUpdateOff) {
  std::ofstream(world.data() / std::string(LoginSettings::FileName), std::ios::app)
      << LoginSettings::UseResUpdate << "=false\n";
  // The same setting as in the test before, but with the platform set to the phone before the
  // window opens: the updater starts and the list waits for it.
  eng::Application::SetPlatform(eng::RuntimePlatform::IPhonePlayer);
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  world.OpenSplash();
  world.Step();
  EXPECT_EQ(FakeUpdater::initCalls, 1);
  EXPECT_TRUE(world.downloader()->isUpdating);
  EXPECT_TRUE(world.web->requests().empty());
}

TEST_F(ServerListDownloaderTest, FailedListShowsTheRetryPopupAndARetryFillsTheServers) {
  ServerListDownloader::useResUpdate = false;
  world.web->SetError(LoginWorld::kListUrl, "connection refused");
  world.ExpectLog(eng::LogType::Error, "cannot be used: the request failed (connection refused)");
  world.OpenSplash();
  ASSERT_TRUE(world.RunUntil([] { return static_cast<bool>(BoxManager::getCurrentBox()); }, 10));
  EXPECT_EQ(LoginWorld::OpenBoxText(), "The server list could not be loaded. Tap OK to try again.");
  EXPECT_FALSE(LoginShown());
  // The downloader has to stay enabled behind the pop-up, as its work is not done until a retry
  // brings a list.
  EXPECT_TRUE(world.downloader()->enabled());

  // The good answer is set before the tap, because the tap starts the second download.
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
  EXPECT_EQ(world.web->requests().size(), 2u);
  EXPECT_EQ(PopupItems(), std::vector<std::string>{"New"});
  EXPECT_FALSE(BoxManager::getCurrentBox());
}

// Each download that leaves no server shows pop-up 145 with an error line saying why, its outside
// texts escaped; the pop-up's button downloads again.
TEST_F(ServerListDownloaderTest, AnUnusableListComesWithAnErrorLineThatSaysWhy) {
  ServerListDownloader::useResUpdate = false;
  constexpr std::string_view kLine = "cannot be used: ";
  // The order matters. The last failure also mentions the list received before, which exists only
  // because earlier rounds got answers; the first failure has no such list and gives the request's
  // error alone.
  const struct {
    const char* error;  // null: the answer is the text
    std::string text;
    std::string why;
  } cases[] = {
      {"connection refused\x1B[2J", "", "the request failed (connection refused\\x1B[2J)"},
      {nullptr, "", "the answer was empty"},
      {nullptr, "\r\n\n", "the answer holds only empty lines"},
      {nullptr, std::string("1\tNo\0where\tnot an address\t1\n", 28),
       "none of its lines is a server with a usable address"},
      {"timed out", "", "the request failed (timed out), and the list received before names no server"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (c.error)
      world.web->SetError(LoginWorld::kListUrl, c.error);
    else
      world.web->SetText(LoginWorld::kListUrl, c.text);
    if (i == 0)
      world.OpenSplash();
    else
      ASSERT_TRUE(world.Tap(BoxManager::getYesButton())) << c.why;
    // The world lives through all rounds and its log grows, so round i is over when i + 1 such
    // lines exist. Waiting for a pop-up alone would not tell this round's from the last one's.
    ASSERT_TRUE(world.RunUntil([&] { return eng::test::World::CountLog(eng::LogType::Error, kLine) == i + 1; }, 10))
        << c.why;
    // Including "; pop-up 145" right after the reason pins the reason's end, so one with extra
    // words behind it does not match.
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, std::string(kLine) + c.why + "; pop-up 145"), 1u)
        << c.why;
    EXPECT_EQ(LoginWorld::OpenBoxText(), "The server list could not be loaded. Tap OK to try again.") << c.why;
    EXPECT_FALSE(LoginShown()) << c.why;
  }
  EXPECT_NE(eng::test::World::CountLog(eng::LogType::Error, "(server \"No\\x00where\") has no usable address"), 0u);
  world.ExpectLog(eng::LogType::Error, std::string(kLine));
  world.ExpectLog(eng::LogType::Error, "has no usable address");
}

// State 0 hides a server from the choice but does not make the list unusable: the login controls
// appear with an empty choice and no retry pop-up.
TEST_F(ServerListDownloaderTest, ListOfHiddenServersStillCounts) {
  ServerListDownloader::useResUpdate = false;
  world.web->SetText(LoginWorld::kListUrl, "1\tA\thttp://a/\t0\n");
  world.OpenSplash();
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_TRUE(PopupItems().empty());
  EXPECT_EQ(world.splash()->serverPopup->selection(), "");
}

TEST_F(ServerListDownloaderTest, EnablingAgainRestartsNothing) {
  world.web->SetText(LoginWorld::kListUrl, kTwoServers);
  auto window = world.OpenSplash();
  world.Step();
  FakeUpdater::event = ResUpdate::Finished;
  world.Step();
  ASSERT_TRUE(world.RunUntil([&] { return LoginShown(); }, 10));
  // Switching the window off and on must not begin the sequence again, so both counts stay at 1.
  window->SetActive(false);
  window->SetActive(true);
  world.Steps(3);
  EXPECT_EQ(FakeUpdater::initCalls, 1);
  EXPECT_EQ(world.web->requests().size(), 1u);
}

TEST_F(ServerListDownloaderTest, MarkerFollowsTheBar) {
  world.OpenSplash();
  auto downloader = world.downloader();
  // The foreground's horizontal scale serves as the bar's width, from which the marker's place is
  // worked out.
  const float width = world.splash()->progressSlider->GetComponent<UISlider>()->foreground->localScale().x;
  for (float value : {0.0f, 0.5f, 0.95f}) {
    downloader->SetSliderValue(value);
    // The marker's origin is the bar's middle: 0 puts it at minus half the width, 0.5 at 0 and
    // 0.95 at 0.45 of the width. No frame is stepped, so SetSliderValue has to move bar and marker
    // at once.
    EXPECT_FLOAT_EQ(world.splash()->progressIcon->transform()->localPosition().x, -0.5f * width + width * value);
    EXPECT_FLOAT_EQ(Bar(), value);
  }
}

}  // namespace
