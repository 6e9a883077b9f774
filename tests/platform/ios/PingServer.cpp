/*
 * Answers HTTP requests on a loopback port with prepared bytes and records their request lines.
 * Both constructors bind and listen before starting the thread, so the URL works as soon as they
 * return. Serve takes one connection at a time and records its line under lock_ before answering,
 * so a client holding its reply is already counted. held_ has no lock: the destructor reads it
 * only after joining the thread.
 */
#include "PingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int Listen(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below reads back the choice. The socket is only
  // bound here, and the constructors call listen themselves.
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("cannot bind a loopback port");
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

PingServer::PingServer(std::optional<std::string> body) : body_(std::move(body)) {
  listener_ = Listen(port_);
  listen(listener_, 8);
  thread_ = std::thread([this] { Serve(); });
}

PingServer::PingServer(RawResponse response) : raw_(std::move(response.text)) {
  listener_ = Listen(port_);
  listen(listener_, 8);
  thread_ = std::thread([this] { Serve(); });
}

// A promised length of 0 means the real one. Body "pa" with 4 promised sends Content-Length: 4 and
// two bytes, then closes.
std::unique_ptr<PingServer> PingServer::Answering(const std::string& status, const std::string& body, size_t promised) {
  return std::make_unique<PingServer>(
      RawResponse{"HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(promised ? promised : body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body});
}

PingServer::~PingServer() {
  stopping_ = true;
  thread_.join();
  for (int fd : held_) close(fd);
  close(listener_);
}

int PingServer::ClosedPort() {
  int port = 0;
  close(Listen(port));
  return port;
}

std::string PingServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> PingServer::requestLines() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

size_t PingServer::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_.size();
}

void PingServer::Serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    std::string head;
    char buf[1024];
    // Also watches stopping_, so a client that never finishes its head cannot block the
    // destructor's join.
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
      pollfd c{fd, POLLIN, 0};
      if (poll(&c, 1, 20) <= 0) continue;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.push_back(head.substr(0, head.find("\r\n")));
    }
    if (raw_) {
      (void)!write(fd, raw_->data(), raw_->size());
      close(fd);
      continue;
    }
    if (!body_) {
      // Left open so the client sees neither an answer nor a hang-up.
      held_.push_back(fd);
      continue;
    }
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_->size()) +
        "\r\nConnection: close\r\n\r\n" + *body_;
    (void)!write(fd, reply.data(), reply.size());
    close(fd);
  }
}
