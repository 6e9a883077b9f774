/*
 * Runs OrvekHttp against a LoopbackServer and pins down what goes over the wire and which code
 * each failure returns. A test sets files and rules, then calls setURL, setRequest and doGet, and
 * reads the reply with doRecv or doRecvFile. The header parser is tested on its own with fixed
 * replies, without a connection.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "LoopbackServer.h"
#include "OrvekResUpdate/OrvekHttp.h"
#include "TestFiles.h"

namespace {

using orvek::OrvekHttp;

TEST(OrvekHttp, SendsTheExactRequestBytesWithAndWithoutARange) {
  LoopbackServer server;
  server.setFile("/root/a b.zip", "0123456789");
  struct Case {
    unsigned long rangeStart;
    std::string rangeLine;
  };
  for (const Case& c : {Case{0, ""}, Case{400, "Range:bytes=400-\r\n"}}) {
    OrvekHttp http;
    http.setCharset("utf-8");
    http.setURL(server.origin().c_str());
    http.setRequest((server.origin() + "/root/a b.zip").c_str());
    ASSERT_GT(http.doGet(nullptr, 0, 2000, c.rangeStart, 0), 0) << http.getLastError();
    char buf[512];
    // Waiting for reply bytes makes sure the request is in the server's log, which is written
    // before the answer is sent.
    ASSERT_GT(http.doRecv(buf, sizeof buf, 2000), 0);
  }
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  std::string host = "127.0.0.1:" + std::to_string(server.port());
  // The requests are logged in the order of the loop above, so index 1 is the one with the range.
  // The comparison is byte for byte: the target is the full address with the blank escaped, and
  // some headers have no blank after the colon.
  for (size_t i = 0; i < 2; ++i) {
    std::string expected = "GET " + server.origin() + "/root/a%20b.zip HTTP/1.1\r\n" + "Host:" + host + "\r\n" +
                           (i == 1 ? "Range:bytes=400-\r\n" : "") +
                           "Accept: */*\r\n"
                           "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows NT 5.1)\r\n"
                           "Connection:Keep-Alive\r\n"
                           "Content-Type: application/text;charset=utf-8\r\n"
                           "Content-Length:0\r\n"
                           "\r\n";
    EXPECT_EQ(requests[i].raw, expected);
  }
}

TEST(OrvekHttp, ParsesReplyHeaders) {
  struct Case {
    const char* name;
    std::string reply;
    int headerLength;
    int contentLength;
    int status;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nbody";
  // A headerLength of -1 means that the whole reply is header. A contentLength of -1 stands for a
  // missing length and -2 for one that is not a valid number. In the last two cases the parser
  // returns 0 and must leave both outputs alone, so they keep their 99.
  const Case cases[] = {
      {"plain 200", ok, static_cast<int>(ok.size()) - 4, 12, 200},
      {"206 with 200 in a date and an ETag",
       "HTTP/1.1 206 Partial Content\r\nDate: Mon, 12 Jan 2009 20:00:00 GMT\r\nETag: \"200\"\r\n"
       "Content-Length: 5\r\n\r\n",
       -1, 5, 206},
      {"lower-case names, no blank", "HTTP/1.1 200 OK\r\ncontent-length:7\r\n\r\n", -1, 7, 200},
      {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", -1, -1, 200},
      {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", -1, -2, 200},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1, -2, 200},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", -1, 0, 404},
      {"no status line", "garbage garbage garbage\r\nContent-Length: 3\r\n\r\n", -1, 3, -1},
      {"header not ended", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", 0, 99, 99},
      {"shorter than 21 bytes", "HTTP/1.1 200 OK\r\n\r\n", 0, 99, 99},
  };
  for (const Case& c : cases) {
    int length = 99;
    int status = 99;
    int header = OrvekHttp::parse_header(c.reply.data(), c.reply.size(), length, status);
    int expectedHeader = c.headerLength >= 0 ? c.headerLength : static_cast<int>(c.reply.size());
    EXPECT_EQ(header, expectedHeader) << c.name;
    EXPECT_EQ(length, c.contentLength) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

// Gives each test its own server, folder and target path, with the target not yet created.
class RecvFileTest : public ::testing::Test {
 protected:
  // Returns doGet's code if that is negative, otherwise the result of doRecvFile, which is the
  // body's size on success. Each call uses a new OrvekHttp but the same target file.
  int Fetch(const std::string& path) {
    OrvekHttp http;
    http.setURL(server.origin().c_str());
    http.setRequest(path.c_str());
    if (int r = http.doGet(nullptr, 0, 2000, 0, 0); r < 0) return r;
    int r = http.doRecvFile(target.c_str(), 2000, false);
    error = http.getLastError();
    return r;
  }
  // The members are initialised in this order, and target is built from dir, so dir has to stay
  // above it.
  LoopbackServer server;
  TempDir dir;
  std::string target = dir.path() + "/out";
  std::string error;
};

TEST_F(RecvFileTest, WritesTheBodyEvenWhenTheHeaderArrivesInPieces) {
  std::string body(9000, 'x');
  // A different ending shows up a body whose last bytes are lost or replaced.
  body += "end";
  server.setFile("/f", body);
  server.setRule("/f", {LoopbackServer::Mode::SplitHeader});
  EXPECT_EQ(Fetch("/f"), static_cast<int>(body.size()));
  EXPECT_EQ(ReadFile(target), body);
}

TEST_F(RecvFileTest, ReportsBadReplies) {
  server.setFile("/cut", std::string(10000, 'c'));
  server.setRule("/cut", {LoopbackServer::Mode::CutAfter, 3000});
  server.setRule("/nolength", {LoopbackServer::Mode::Raw, 0, "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc"});
  server.setRule("/empty", {LoopbackServer::Mode::Raw, 0, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
  server.setRule("/partial", {LoopbackServer::Mode::Raw, 0, "HTTP/1.1 206 Partial\r\nContent-Length: 3\r\n\r\nabc"});
  // The same code covers three refusals: a 404, since this path has neither file nor rule, a reply
  // without a length, and a 206 although no range was asked for.
  EXPECT_EQ(Fetch("/missing"), -14);
  EXPECT_EQ(Fetch("/nolength"), -14);
  EXPECT_EQ(Fetch("/partial"), -14);
  // The header promises 10000 bytes, but the connection closes after 3000.
  EXPECT_EQ(Fetch("/cut"), -13);
  EXPECT_EQ(ReadFile(target).size(), 3000u) << "what arrived stays";
  // Has to follow the cut transfer: the target still holds its 3000 bytes, so this also shows that
  // an empty body empties an existing file.
  EXPECT_EQ(Fetch("/empty"), 0);
  EXPECT_TRUE(Exists(target));
  EXPECT_EQ(ReadFile(target), "");
}

// The file is written through no link and waits on no FIFO: both are refused at once, and a body
// the disk cannot hold (a file size limit stands for a full disk) is a failure with its reason.
TEST_F(RecvFileTest, ABodyIsWrittenOnlyToAPlainFileTheDiskCanHold) {
  server.setFile("/small", "abc");
  server.setFile("/big", Noise(100000));
  const std::string outside = dir.path() + "/outside.txt";
  WriteFile(outside, "outside");
  ASSERT_EQ(symlink(outside.c_str(), target.c_str()), 0);
  EXPECT_EQ(Fetch("/small"), OrvekHttp::kFileNotWritten);
  EXPECT_EQ(ReadFile(outside), "outside");
  ASSERT_EQ(unlink(target.c_str()), 0);
  ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
  // Nobody reads the FIFO, so an ordinary blocking open for writing would hang here instead of
  // failing.
  EXPECT_EQ(Fetch("/small"), OrvekHttp::kFileNotWritten);
  ASSERT_EQ(unlink(target.c_str()), 0);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Lowers just the soft limit, which can be raised again later without privileges because the
  // hard limit is unchanged.
  limited.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
  // EFBIG instead, which is the errno checked below.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  OrvekHttp http;
  http.setURL(server.origin().c_str());
  http.setRequest("/big");
  ASSERT_GT(http.doGet(nullptr, 0, 2000, 0, 0), 0);
  const int r = http.doRecvFile(target.c_str(), 2000, false);
  // The limit and the signal handler apply to the whole process, so both are restored before the
  // results are checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(r, OrvekHttp::kFileNotWritten);
  EXPECT_EQ(http.getLastErrno(), EFBIG);
  EXPECT_NE(std::string(http.getLastError()).find("cannot write the file"), std::string::npos) << http.getLastError();
}

TEST_F(RecvFileTest, AStalledServerEndsInAReceiveFailure) {
  server.setRule("/stall", {LoopbackServer::Mode::Stall});
  OrvekHttp http;
  http.setURL(server.origin().c_str());
  http.setRequest("/stall");
  // The server does read the request, so sending succeeds and it is the 300 ms wait for a reply
  // that runs out.
  ASSERT_GT(http.doGet(nullptr, 0, 300, 0, 0), 0);
  EXPECT_EQ(http.doRecvFile(target.c_str(), 300, false), -15);
}

TEST_F(RecvFileTest, RefusesAddressesWithControlCharacters) {
  OrvekHttp http;
  http.setURL(server.origin().c_str());
  http.setRequest("/a\r\nX-Injected: 1");
  EXPECT_EQ(http.doGet(nullptr, 0, 2000, 0, 0), OrvekHttp::kRefusedAddress);
  http.setURL((server.origin() + "/\nx").c_str());
  http.setRequest("/a");
  EXPECT_EQ(http.doGet(nullptr, 0, 2000, 0, 0), OrvekHttp::kRefusedAddress);
  // Both the base address and the request path are checked for control characters, and in neither
  // case may a request have reached the server.
  EXPECT_TRUE(server.requests().empty());
}

TEST(OrvekHttpConnect, FailsWithItsCodeWhenNothingListens) {
  int port;
  {
    // Borrows a free port and gives it up again at the end of the block, so that the connection
    // below is refused.
    LoopbackServer closed;
    port = closed.port();
  }
  OrvekHttp http;
  http.setURL(("http://127.0.0.1:" + std::to_string(port)).c_str());
  http.setRequest("/x");
  EXPECT_EQ(http.doGet(nullptr, 0, 1000, 0, 0), -2);
  EXPECT_STRNE(http.getLastError(), "");
  char buf[16];
  // After the failed connect there is nothing to read from. A null buffer returns the same -1, but
  // sets a message of its own.
  EXPECT_EQ(http.doRecv(buf, sizeof buf, 100), -1);
  EXPECT_EQ(http.doRecv(nullptr, 0, 100), -1);
  EXPECT_STREQ(http.getLastError(), "error: doRecv(),buf is 0.");
}

}  // namespace
