// The client run as the run command runs it, against an update server that sends its version
// file one byte every two seconds: the blocking check must not hold the client past the
// pre-login watchdog.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "GameServer.h"

namespace {

namespace fs = std::filesystem;

// Answers every connection on 127.0.0.1 with a whole, valid version file, one byte every
// two seconds, until it is destroyed.
class TrickleServer {
 public:
  TrickleServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TrickleServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int connections() const { return connections_.load(); }

 private:
  bool Wait(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !stopping_; waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !stopping_;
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
      for (size_t sent = 0; sent < reply.size() && Wait(2000); ++sent)
        if (::send(connection, reply.data() + sent, 1, MSG_NOSIGNAL) != 1) break;
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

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
  const std::string command =
      std::string("'") + CARDCLIENT_PATH + "' --fast --walk --seconds 240 --data '" + data.string() + "' 2>&1";
  const auto begin = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration took = std::chrono::hours(1);
  std::stringstream out;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    out << line;
    if (std::string(line) == "main screen reached\n") took = std::chrono::steady_clock::now() - begin;
  }
  const int raw = ::pclose(pipe);
  fs::remove_all(data);

  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << out.str();
  EXPECT_NE(out.str().find("main screen reached\n"), std::string::npos) << out.str();
  EXPECT_GE(server.ListRequests(), 1);
  // One check waited out the window; the retry within the same update did not block again.
  EXPECT_EQ(updates.connections(), 1);
  // Unbounded, the trickle alone would take minutes; the window is 10 seconds.
  EXPECT_LT(took, std::chrono::seconds(40)) << out.str();
}

}  // namespace
