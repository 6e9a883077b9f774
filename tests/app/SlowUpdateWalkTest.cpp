// The client run as the run command runs it, against an update server that sends its version
// file one byte every two seconds: the blocking check must not hold the client past the
// pre-login watchdog. What is asserted is read from the client's own log lines (--verbose).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "LoopbackListener.h"
#include "OrvekResUpdate/UpdateProcedure.h"

namespace {

namespace fs = std::filesystem;

// Answers every connection on 127.0.0.1 with a whole, valid version file, one byte every
// two seconds, until it is destroyed.
class TrickleServer {
 public:
  TrickleServer() {
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TrickleServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int connections() const { return connections_.load(); }
  // Connections the client closed before the whole reply had trickled out.
  int hungUp() const { return hungUp_.load(); }

 private:
  // Waits the time out between two bytes; false once the server stops or the client has hung up.
  bool Wait(int connection, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
      if (stopping_) return false;
      // The client sends nothing after its request: the connection turns readable only when it
      // is closed.
      pollfd peer{connection, POLLIN, 0};
      if (::poll(&peer, 1, 20) <= 0) continue;
      char byte = 0;
      const ssize_t n = ::recv(connection, &byte, 1, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        ++hungUp_;
        return false;
      }
    }
    return true;
  }
  void Serve() {
    const std::string body = "{\"v\": \"1.0.0.1.a\", \"url\": \"http://127.0.0.1/\"}";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      ++connections_;
      char buffer[4096];
      (void)::recv(connection, buffer, sizeof(buffer), 0);
      for (size_t sent = 0; sent < reply.size() && Wait(connection, 2000); ++sent) {
        if (::send(connection, reply.data() + sent, 1, MSG_NOSIGNAL) != 1) {
          ++hungUp_;
          break;
        }
      }
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> hungUp_{0};
  std::thread thread_;
};

// The updater's event for a version check that failed and is tried again.
constexpr const char* kCheckFailedLine = "Update event 10020";
constexpr const char* kFinishedLine = "Update event 10010";
constexpr const char* kWatchdogLine = "error: Resource update took too long; going on without it";
constexpr const char* kAbandonedPrefix = "Resource update abandoned after ";
constexpr float kWatchdogSeconds = 10.0f;

// The index of the first line from `from` on that starts with the text; -1 when none does.
long FirstLine(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
  for (auto i = static_cast<size_t>(std::max(from, 0L)); i < lines.size(); ++i)
    if (lines[i].rfind(text, 0) == 0) return static_cast<long>(i);
  return -1;
}

ServerOptions Options() {
  ServerOptions options;
  options.serverState = 1;
  options.readyGuest = true;
  options.readyGuestLevel = 10;  // the walk's stage at speed 3, as the run command's guest
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

TEST(SlowUpdateWalkTest, ATricklingVersionCheckIsAbandonedAndTheLoginGoesOn) {
  GameServer server(Options());
  TrickleServer updates;
  const fs::path data = fs::temp_directory_path() / ("slow-update-walk-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "settings");
  std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                 << "update_server_url=" << updates.url() << "\n"
                                                 << "update_server_root=card/\n"
                                                 << "notice_url=" << server.BaseUrl() << "/notice.html\n";
  // The walk goes on to fight a stage after the main screen; what is timed is the road to it,
  // read from the output as it comes.
  const std::string command = std::string("'") + CARDCLIENT_PATH + "' --fast --verbose --walk --seconds 240 --data '" +
                              data.string() + "' 2>&1";
  std::stringstream out;
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    out << line;
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(std::move(text));
  }
  const int raw = ::pclose(pipe);
  fs::remove_all(data);

  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << out.str();
  // The version check failed while the update ran, and no update finished.
  const long failed = FirstLine(lines, kCheckFailedLine);
  EXPECT_GE(failed, 0) << out.str();
  EXPECT_EQ(FirstLine(lines, kFinishedLine), -1) << out.str();
  // The watchdog abandoned the update after its 10 s of game time, the blocking check in them.
  const long watchdog = FirstLine(lines, kWatchdogLine, failed);
  const long abandoned = FirstLine(lines, kAbandonedPrefix, watchdog);
  ASSERT_GE(watchdog, 0) << out.str();
  ASSERT_GE(abandoned, 0) << out.str();
  const float ran = std::stof(lines[static_cast<size_t>(abandoned)].substr(std::string(kAbandonedPrefix).size()));
  // It fires at the end of the window, not a blocking check later.
  const float checkSeconds = static_cast<float>(UpdateProcedure::checkTimeout()) / 1000.0f;
  EXPECT_GE(ran, kWatchdogSeconds);
  EXPECT_LT(ran, kWatchdogSeconds + checkSeconds);
  // Then the list was fetched from the game server and read, once, and the login went on.
  const long requested =
      FirstLine(lines, "Requesting the server list from " + server.BaseUrl() + "/serverlist.txt", abandoned);
  EXPECT_GE(requested, 0) << out.str();
  EXPECT_GE(FirstLine(lines, "Server 1 \"Local\" at " + server.BaseUrl(), requested), 0) << out.str();
  EXPECT_EQ(server.ListRequests(), 1);
  EXPECT_GE(FirstLine(lines, "main screen reached", requested), 0) << out.str();
  // One check waited out the window; the retry within the same update did not block again.
  EXPECT_EQ(updates.connections(), 1);
  // The client hung up on the trickle, which would take minutes, rather than wait it out.
  EXPECT_EQ(updates.hungUp(), 1) << out.str();
}

}  // namespace
