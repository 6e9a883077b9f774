/*
 * Runs the file downloader and the header request against a small scripted server in the test. The
 * server sends its first piece and keeps the next until Release, which lets a test look at a
 * transfer that is half done. Callbacks arrive while the run loop turns, so a test starts a
 * request, turns the loop until a condition holds or no connection is left, and then compares what
 * the journal heard with the file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ALSystemLib/ALDownloader.h"
#include "ALSystemLib/ALHttpRequest.h"
#include "NativeTestSupport.h"
#include "ScriptedServer.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/URLConnection.h"

namespace {

namespace fs = std::filesystem;

// Progress values are kept apart from the closing events, so each list can be compared whole.
class DownloadJournal : public ALSystem::DownloadListener {
 public:
  void onDownloadFinished() override { events.push_back("finished"); }
  void onDownloadProgress(float progress) override { progress_.push_back(progress); }
  void onDownloadFailed(std::string message) override { events.push_back("failed " + message); }
  std::vector<std::string> events;
  std::vector<float> progress_;
};

// Keeps every reply, so the size of the list also shows how often the listener was called.
class HeaderJournal : public ALSystem::ALHttpRequestListener {
 public:
  void onResponseHeaders(std::map<std::string, std::string> headers) override { replies.push_back(headers); }
  std::vector<std::map<std::string, std::string>> replies;
};

// Each field passed in must bring its own line end. The result closes with the blank line, so a
// body can be appended directly.
std::string Head(const std::string& status, const std::string& fields) {
  return "HTTP/1.1 " + status + "\r\n" + fields + "Connection: close\r\n\r\n";
}

// A missing file reads as an empty string, so tests that care about it ask fs::exists as well.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Idle() { return ios::URLConnection::ActiveCount() == 0; }

class DownloaderTest : public ::testing::Test {
 protected:
  eng::test::World world_;
  // Declared after world_, so the folder is asked for once the world is set up.
  std::string save_ = ios::AppFolders::Documents() + "/file.bin";
};

TEST_F(DownloaderTest, TwoPiecesGiveTheirProgressThenTheWholeFile) {
  const std::string first(400, 'a'), second(600, 'b');
  ScriptedServer server({Head("200 OK", "Content-Length: 1000\r\n") + first, second});
  DownloadJournal journal;
  const auto download = ALDownloader::initWithURL(server.url(), save_, &journal);
  EXPECT_FALSE(download->m_response().has_value());
  // Waits for the first piece alone: 400 of 1000 bytes give 0.4. No file exists at this point,
  // since it is written when the body is complete.
  ASSERT_TRUE(TurnUntil([&] { return journal.progress_.size() == 1; }));
  EXPECT_FALSE(fs::exists(save_));
  server.Release();
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(journal.progress_, (std::vector<float>{0.4f, 1.0f}));
  EXPECT_EQ(journal.events, (std::vector<std::string>{"finished"}));
  EXPECT_EQ(ReadFile(save_), first + second);
  ASSERT_TRUE(download->m_response().has_value());
  EXPECT_EQ(download->m_response()->statusCode, 200);
  EXPECT_EQ(download->m_response()->expectedContentLength, 1000);
  // The finished download lets go of its connection although the test still holds the download
  // itself.
  EXPECT_EQ(download->urlConnection(), nullptr);
}

TEST_F(DownloaderTest, AListenerTakenAwayHearsNothingMoreWhileTheFileIsStillWritten) {
  ScriptedServer server({Head("200 OK", "Content-Length: 4\r\n") + "ab", "cd"});
  DownloadJournal journal;
  const auto download = ALDownloader::initWithURL(server.url(), save_, &journal);
  ASSERT_TRUE(TurnUntil([&] { return journal.progress_.size() == 1; }));
  // Taken away halfway, at 2 of 4 bytes. The transfer does not depend on having a listener and
  // still writes the file.
  download->setDelegate(nullptr);
  server.Release();
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(journal.progress_, (std::vector<float>{0.5f}));
  EXPECT_TRUE(journal.events.empty());
  EXPECT_EQ(ReadFile(save_), "abcd");
}

TEST_F(DownloaderTest, AnErrorPageWithALengthIsStoredLikeAnyBody) {
  ScriptedServer server({Head("404 Not Found", "Content-Length: 9\r\n") + "not found"});
  DownloadJournal journal;
  // The returned pointer is dropped here, yet the download runs to its end, so it does not rely on
  // the caller to keep it alive. The status code plays no part in success.
  ALDownloader::initWithURL(server.url(), save_, &journal);
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(journal.events, (std::vector<std::string>{"finished"}));
  EXPECT_EQ(ReadFile(save_), "not found");
}

TEST_F(DownloaderTest, AChunkedBodyFailsAtOnceAsAnInvalidURL) {
  // A chunked reply carries no Content-Length. Without a length the downloader gives up on the
  // headers, before any progress is reported, and uses the same message as for a bad address.
  ScriptedServer server({Head("200 OK", "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n", "0\r\n\r\n"});
  DownloadJournal journal;
  ALDownloader::initWithURL(server.url(), save_, &journal);
  ASSERT_TRUE(TurnUntil(Idle));
  EXPECT_EQ(journal.events, (std::vector<std::string>{"failed Invalid URL"}));
  EXPECT_TRUE(journal.progress_.empty());
  EXPECT_FALSE(fs::exists(save_));
}

TEST_F(DownloaderTest, AMissingFolderOrAClosedConnectionIsAFailureWithoutAFile) {
  {
    ScriptedServer server({Head("200 OK", "Content-Length: 3\r\n") + "abc"});
    DownloadJournal journal;
    const std::string nowhere = ios::AppFolders::Documents() + "/missing/file.bin";
    ALDownloader::initWithURL(server.url(), nowhere, &journal);
    ASSERT_TRUE(TurnUntil(Idle));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"failed No such file or directory"}));
    EXPECT_FALSE(fs::exists(nowhere));
  }
  // With no pieces the server closes the connection without a reply. The rest of the message is
  // left open; just its beginning is checked.
  ScriptedServer closed({});
  DownloadJournal journal;
  ALDownloader::initWithURL(closed.url(), save_, &journal);
  ASSERT_TRUE(TurnUntil(Idle));
  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].rfind("failed ", 0), 0u);
  EXPECT_FALSE(fs::exists(save_));
}

TEST_F(DownloaderTest, AnOffMachineAddressFailsOnTheRunLoopWithoutSending) {
  DownloadJournal journal;
  ALDownloader::initWithURL("http://192.0.2.1/file", save_, &journal);
  // Even a refusal known beforehand is not reported from inside initWithURL: the caller hears of
  // it in a later turn of the run loop.
  EXPECT_TRUE(journal.events.empty());
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"failed unsupported URL"}));
}

TEST_F(DownloaderTest, AHeaderRequestReportsAnyResponseWithinSixSeconds) {
  ScriptedServer server({Head("404 Not Found", "Content-Length: 2\r\nX-Game: card\r\n") + "no"});
  HeaderJournal journal;
  ALHttpRequest::initWithURL(server.url(), &journal);
  ASSERT_TRUE(TurnUntil(Idle));
  // Runs past the six-second limit to show that the answered request has dropped its timer;
  // otherwise a second reply would follow.
  ios::RunLoop::Main().Run(6);
  ASSERT_EQ(journal.replies.size(), 1u);
  EXPECT_EQ(journal.replies[0].at("X-Game"), "card");
  EXPECT_EQ(journal.replies[0].at("Content-Length"), "2");
  EXPECT_EQ(journal.replies[0].count(ALHttpRequest::kIsValidKey), 0u);
}

TEST_F(DownloaderTest, AReplyHeldPastSixSecondsGivesOnlyIsvalidFalse) {
  // The empty first piece keeps the connection open without an answer.
  ScriptedServer server({"", Head("200 OK", "Content-Length: 0\r\n")});
  HeaderJournal journal;
  const auto request = ALHttpRequest::initWithURL(server.url(), &journal);
  EXPECT_EQ(request->URLRequest().url, server.url());
  ASSERT_TRUE(TurnUntil([&] { return server.requested(); }));
  ios::RunLoop::Main().Run(5.9);
  EXPECT_TRUE(journal.replies.empty());
  EXPECT_NE(request->timer(), 0u);
  EXPECT_NE(request->urlConnection(), nullptr);
  // Together with the 5.9 seconds before, this crosses the limit. The time-out then drops both the
  // connection and the timer.
  ios::RunLoop::Main().Run(0.2);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(request->timer(), 0u);
  EXPECT_EQ(request->urlConnection(), nullptr);
  server.Release();  // too late: the connection is gone
  ios::RunLoop::Main().Run(10);
  ASSERT_EQ(journal.replies.size(), 1u);
  EXPECT_EQ(journal.replies[0], (std::map<std::string, std::string>{{"Isvalid", "false"}}));
}

TEST_F(DownloaderTest, AClosedConnectionGivesNothingEvenAfterSixSeconds) {
  ScriptedServer server({});
  HeaderJournal journal;
  ALHttpRequest::initWithURL(server.url(), &journal);
  ASSERT_TRUE(TurnUntil(Idle));
  ios::RunLoop::Main().Run(7);
  EXPECT_TRUE(journal.replies.empty());
  // The closed connection also cancelled the six-second timer, so the listener hears nothing at
  // all, not even the "Isvalid" entry.
  EXPECT_EQ(ios::RunLoop::Main().PendingTimers(), 0u);
}

}  // namespace
