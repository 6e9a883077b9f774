/*
 * Runs the server on one accepting thread plus one thread per connection. Each connection thread
 * reads up to two requests, records them in requests_ under lock_, answers the first and closes
 * after the second. Every wait is a short poll followed by a look at stopping_, so the destructor
 * can join all threads without having to interrupt a blocking call.
 */
#include "DyingConnectionServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "LoopbackListener.h"

namespace {

constexpr int kPollMs = 20;
// The length matches the two-byte body, and no Connection header is sent, so an HTTP/1.1 client
// may keep the connection for its next request.
constexpr const char* kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Reads one request (head and the body its Content-Length gives) into head; false when the
// connection ended or the server stops first.
bool ReadRequest(int socket, std::string& pending, std::string& head, const std::atomic<bool>& stopping) {
  char buffer[4096];
  size_t headEnd = std::string::npos;
  size_t total = 0;
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = pending.find("\r\n\r\n")) != std::string::npos) {
      size_t length = 0;
      const size_t at = pending.find("Content-Length:");
      // 15 is the length of "Content-Length:", and strtoul skips the blank after it. With the
      // head's end found at 40 and a length of 5, total becomes 40 + 4 + 5 = 49. Without the
      // header the body counts as empty.
      if (at != std::string::npos && at < headEnd) length = std::strtoul(pending.c_str() + at + 15, nullptr, 10);
      total = headEnd + 4 + length;
    }
    if (headEnd != std::string::npos && pending.size() >= total) {
      head = pending.substr(0, headEnd + 4);
      // Removes just this request; bytes of the next one that arrived early stay in pending for
      // the following call.
      pending.erase(0, total);
      return true;
    }
    pollfd readable{socket, POLLIN, 0};
    const int ready = ::poll(&readable, 1, kPollMs);
    if (stopping) return false;
    if (ready <= 0) continue;
    const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
    if (got <= 0) return false;
    pending.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

DyingConnectionServer::DyingConnectionServer() {
  listener_ = ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { Accept(); });
}

DyingConnectionServer::~DyingConnectionServer() {
  stopping_ = true;
  // The acceptor is joined first because it alone adds to connections_; after that the vector can
  // be walked without a lock.
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

std::string DyingConnectionServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<DyingConnectionServer::Request> DyingConnectionServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void DyingConnectionServer::Accept() {
  int accepted = 0;
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    const int connection = accepted++;
    connections_.emplace_back([this, socket, connection] { Serve(socket, connection); });
  }
}

void DyingConnectionServer::Serve(int socket, int connection) {
  std::string pending;
  for (int served = 0; served < 2; ++served) {
    std::string head;
    if (!ReadRequest(socket, pending, head, stopping_)) break;
    {
      // Recorded before the reply goes out, so a client that has its answer will find the request
      // in Requests().
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back({connection, head});
    }
    // MSG_NOSIGNAL turns a peer that already hung up into a failed send instead of a SIGPIPE that
    // would end the process.
    if (served == 0) (void)::send(socket, kReply, std::char_traits<char>::length(kReply), MSG_NOSIGNAL);
  }
  ::close(socket);
}
