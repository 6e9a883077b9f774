/*
 * Drives the splash window against a real local game server, from opening it through the pre-login
 * update and the server list to the login panel. Each fixture chooses the server's behaviour
 * through ServerOptions before the server is built: a stalled update, an update folder, or a
 * failing list. The tests then open the splash, step the world until the downloader is disabled or
 * a popup opens, and check the screen, the work folder, the log and the server's request count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "GameServer.h"
#include "LoginWorld.h"
#include "core/roots/BoxManager.h"
#include "ngui/UIPopupList.h"
#include "ngui/UISlider.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/net/HTTPClientAPI.h"
#include "tables/TableManager.h"

namespace {

using card_net::HTTPClientAPI;

// The tables come from the source tree named by PROJECT_SOURCE_DIR, or from the working directory
// when it is not set. The other fixtures start from these options and change what they need.
ServerOptions RoadServerOptions() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

// The splash window over loopback: the local game server, the native updater and the real
// web transport.
class LoginRoadTest : public ::testing::Test {
 protected:
  // Options come in as an argument because the server is built in this initializer list; a derived
  // fixture's constructor body would be too late to change them.
  explicit LoginRoadTest(ServerOptions options = RoadServerOptions()) : server(options), world(server.BaseUrl()) {
    world.SetHeldByPartner({[this] { return server.HeldGameRequests(); }, [this] { return server.HoldsUpdateFile(); }});
  }

  // The end of the list step is read from the downloader being disabled. Before the downloader
  // exists this is false, so waiting may start right after OpenSplash.
  bool ListDone() const { return world.downloader() && !world.downloader()->enabled(); }
  bool StepUntil(const std::function<bool()>& pred, float seconds) { return world.StepUntil(pred, seconds); }
  bool WaitForList(float seconds) {
    return StepUntil([&] { return ListDone(); }, seconds);
  }

  // Order matters: the world is built from the server's address, so the server is declared first,
  // and it outlives the world on destruction.
  GameServer server;
  LoginWorld world;
};

// With no update folder set, the road must still leave a version record in the work folder, offer
// the one listed server and point the client at its game address.
TEST_F(LoginRoadTest, UpToDateResourcesLeadToTheServerOfTheList) {
  world.OpenSplash();
  ASSERT_TRUE(WaitForList(10.0f));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ServerListDownloader::WorkFolder()) / "update.ru"));
  EXPECT_EQ(
      world.splash()->serverPopup->items,
      std::vector<std::string>{std::string(GameServer::ServerName) + std::string(SplashController::StateSuffixes[1])});
  EXPECT_EQ(HTTPClientAPI::serverUri, server.BaseUrl() + GameServer::GamePath);
  EXPECT_TRUE(world.splash()->loginPanel->activeSelf());
  // One request also shows that the list was not fetched again along the way.
  EXPECT_EQ(server.ListRequests(), 1);
}

// The options are made in a static function because they are needed before any part of the fixture
// exists.
class StalledUpdateTest : public LoginRoadTest {
 protected:
  static ServerOptions Stalled() {
    ServerOptions options = RoadServerOptions();
    options.stallUpdate = true;
    return options;
  }
  StalledUpdateTest() : LoginRoadTest(Stalled()) {}
};

// Brackets the limit from both sides: still updating after 9.5 s of stepping, then given up and
// the list loaded within 2 s more, so by about 11.5 s.
TEST_F(StalledUpdateTest, TheWatchdogAbandonsTheUpdateAfterTenSecondsOfGameTime) {
  world.ExpectLog(eng::LogType::Error, "took too long");
  world.OpenSplash();
  // The predicate below uses the downloader without a null check, so one step runs before it.
  world.Step();
  // 9.5 s of game time: still updating, no list asked for.
  EXPECT_FALSE(StepUntil([&] { return !world.downloader()->isUpdating; }, 9.5f));
  EXPECT_TRUE(world.downloader()->isUpdating);
  EXPECT_EQ(server.ListRequests(), 0);
  // The bar must not look finished while the update is still held up.
  EXPECT_LE(world.splash()->progressSlider->GetComponent<UISlider>()->sliderValue(), 0.95f);
  ASSERT_TRUE(WaitForList(2.0f));
  EXPECT_EQ(server.ListRequests(), 1);
  EXPECT_TRUE(world.splash()->loginPanel->activeSelf());
}

// An update folder on the server: the pre-login update installs its archive.
class RealUpdateTest : public LoginRoadTest {
 protected:
  // The process id keeps test processes running side by side out of each other's folders.
  static std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("login-update-" + std::to_string(::getpid()));
  }
  // Evaluated as the base constructor's argument, so the folder is complete before the server
  // starts. Clearing it first removes leftovers from an earlier process with the same id.
  static ServerOptions WithUpdate() {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder() / "tables");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // options are returned.
    std::ofstream(Folder() / "tables" / "Notice.txt") << "updated notice";
    ServerOptions options = RoadServerOptions();
    options.updateDir = Folder().string();
    return options;
  }
  RealUpdateTest() : LoginRoadTest(WithUpdate()) {}
  ~RealUpdateTest() override { std::filesystem::remove_all(Folder()); }

  // The server's file is in the work folder and the version record names the server's version.
  static void ExpectTheServersVersionInstalled() {
    const std::filesystem::path work = ServerListDownloader::WorkFolder();
    std::ifstream installed(work / "tables" / "Notice.txt");
    std::stringstream text;
    text << installed.rdbuf();
    EXPECT_EQ(text.str(), "updated notice");
    std::ifstream version(work / "update.ru");
    std::stringstream record;
    record << version.rdbuf();
    // The record is searched for the version, not compared whole, and is printed when the check
    // fails.
    EXPECT_NE(record.str().find(GameServer::UpdateVersion), std::string::npos) << record.str();
  }
};

TEST_F(RealUpdateTest, ThePreLoginUpdateInstallsTheServersArchive) {
  world.OpenSplash();
  ASSERT_TRUE(WaitForList(10.0f));
  ExpectTheServersVersionInstalled();
  EXPECT_EQ(server.ListRequests(), 1);
}

// A version record the updater cannot read, a file of garbage or a folder, gives way to the
// shipped one, from which the update goes on; kept, it would stop every update on every launch.
class UnreadableRecordTest : public RealUpdateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadableRecordTest, AnUnreadableVersionRecordIsReplacedAndTheUpdateInstalls) {
  const std::filesystem::path work = ServerListDownloader::WorkFolder();
  const bool folder = GetParam();
  // For the folder case this makes a directory where the record file belongs; for the file case it
  // makes just the work folder, since ofstream does not create directories.
  std::filesystem::create_directories(folder ? work / "update.ru" : work);
  // Must be written before the splash opens, as the update reads the record from then on. The
  // folder gets a file inside, so it is not empty.
  std::ofstream(folder ? work / "update.ru" / "x.txt" : work / "update.ru") << "garbage";
  world.OpenSplash();
  ASSERT_TRUE(WaitForList(10.0f));
  // Exactly one warning: the record is replaced once, and the update then goes on from the shipped
  // copy.
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "cannot be read; the shipped copy replaces it"), 1u);
  ExpectTheServersVersionInstalled();
}

// Bool() runs the test with false and true; the lambda names these runs File and Folder.
INSTANTIATE_TEST_SUITE_P(Records, UnreadableRecordTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Folder" : "File"; });

// An update whose copy of the Popup table differs from the built-in one in one row.
class UpdatedTableTest : public LoginRoadTest {
 protected:
  // The same row that the test without an update reads as 145, so the two tests show both versions
  // of one cell.
  static constexpr int32_t kChangedRow = 145;
  static constexpr const char* kChangedContent = "The list has moved. Tap OK to try again.";
  static std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("login-table-update-" + std::to_string(::getpid()));
  }
  // The built-in table with the content (the cell after the title) of one row replaced.
  static std::string ChangedPopupTable() {
    const char* source = std::getenv("PROJECT_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(source ? source : ".") / "resources" / "tables" / "Popup.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string table = text.str();
    // The newline before and the tab after pin the id to a whole first cell, so 145 does not match
    // inside 1145. The row therefore cannot be the first line of the file.
    const std::string head = "\n" + std::to_string(kChangedRow) + "\t";
    // In "\n145\tOops\tOld\t1" the head takes 5 characters, the title's closing tab is at 9, so
    // the content starts at 10; the next tab, at 13, gives a length of 3 to replace.
    const size_t contentStart = table.find('\t', table.find(head) + head.size()) + 1;
    return table.replace(contentStart, table.find('\t', contentStart) - contentStart, kChangedContent);
  }
  static ServerOptions WithUpdate() {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder() / "tables");
    std::ofstream(Folder() / "tables" / "Popup.txt") << ChangedPopupTable();
    ServerOptions options = RoadServerOptions();
    options.updateDir = Folder().string();
    return options;
  }
  UpdatedTableTest() : LoginRoadTest(WithUpdate()) {}
  ~UpdatedTableTest() override { std::filesystem::remove_all(Folder()); }
};

// The content proves the row came from the update, and the log line that the table was read from
// the updated copy exactly once.
TEST_F(UpdatedTableTest, AfterThePreLoginUpdateTheClientReadsTheUpdatedRow) {
  world.OpenSplash();
  ASSERT_TRUE(WaitForList(10.0f));
  EXPECT_EQ(QvGame::Table::TableManager::GetPopupByID(kChangedRow)->get_Content(), kChangedContent);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingUpdatedCopy), 1u);
}

// The counterpart to the test above: the same row keeps its built-in text, and no updated copy is
// read.
TEST_F(LoginRoadTest, WithoutAnUpdateTheClientReadsTheBuiltInRow) {
  world.OpenSplash();
  ASSERT_TRUE(WaitForList(10.0f));
  EXPECT_EQ(QvGame::Table::TableManager::GetPopupByID(145)->get_Content(),
            "The server list could not be loaded. Tap OK to try again.");
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, QvGame::Table::TableManager::kReadingUpdatedCopy), 0u);
}

// The server fails the first list request and answers the next, which is enough for one popup and
// one successful retry.
class FlakyListTest : public LoginRoadTest {
 protected:
  static ServerOptions Flaky() {
    ServerOptions options = RoadServerOptions();
    options.failListTimes = 1;
    return options;
  }
  FlakyListTest() : LoginRoadTest(Flaky()) {}
};

TEST_F(FlakyListTest, AFailedListShowsTheRetryPopupAndTheRetrySucceeds) {
  // Announced before the splash opens, because the error is logged while the world is being
  // stepped.
  world.ExpectLog(eng::LogType::Error, "cannot be used: the request failed (HTTP error 503)");
  world.OpenSplash();
  ASSERT_TRUE(StepUntil([] { return static_cast<bool>(BoxManager::getCurrentBox()); }, 12.0f));
  EXPECT_EQ(LoginWorld::OpenBoxText(), "The server list could not be loaded. Tap OK to try again.");
  // The login panel must stay hidden until a list has been loaded.
  EXPECT_FALSE(world.splash()->loginPanel->activeSelf());
  // The tap on the popup's button is what starts the second request; the wait after it covers that
  // retry.
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(WaitForList(5.0f));
  // The failed request and the retry: the client must not have asked again by itself before the
  // tap.
  EXPECT_EQ(server.ListRequests(), 2);
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_EQ(HTTPClientAPI::serverUri, server.BaseUrl() + GameServer::GamePath);
}

}  // namespace
