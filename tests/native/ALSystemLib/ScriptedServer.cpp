/*
 * Plays the scripted reply on a background thread while the test steers it through atomics. The
 * constructor has the port ready before the thread starts, so url() is valid at once. The
 * destructor raises the stop flag and joins before closing the listener, which the thread may
 * still be polling.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

ScriptedServer::ScriptedServer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(listener_);
    throw std::runtime_error("cannot bind a loopback port");
  }
  socklen_t len = sizeof addr;
  // The port was left at zero for the system to choose, so the real number has to be read back.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(listener_, 4);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::string ScriptedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ScriptedServer::Serve() {
  int fd = -1;
  while (!stopping_ && fd < 0) {
    pollfd p{listener_, POLLIN, 0};
    // The 10 ms timeout bounds how long a stop request goes unnoticed.
    if (poll(&p, 1, 10) > 0) fd = accept(listener_, nullptr, nullptr);
  }
  if (fd < 0) return;
  std::string head;
  char buf[1024];
  while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd c{fd, POLLIN, 0};
    if (poll(&c, 1, 10) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  requested_ = true;
  for (size_t i = 0; i < pieces_.size() && !stopping_;) {
    // With released_ starting at 1, piece 0 passes at once (1 <= 0 is false), while piece 1 waits
    // until Release() makes it 2.
    if (released_ <= static_cast<int>(i)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    (void)!write(fd, pieces_[i].data(), pieces_[i].size());
    ++sent_;
    ++i;
  }
  close(fd);
}
