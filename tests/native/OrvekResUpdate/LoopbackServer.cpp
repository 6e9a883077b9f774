/*
 * A background thread accepts one connection at a time, reads its request header and answers from
 * a table of files, altered by a table of rules per path. The test's thread fills both tables and
 * reads the request log while the server runs, so one mutex guards all three. Waits on a socket
 * are polls of at most 20 ms that lead back to a look at the stop flag, which lets the destructor
 * end the thread even while a client is being stalled.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

LoopbackServer::LoopbackServer(Family family) : _family(family) {
  const bool v6 = family == Family::IPv6;
  _listen = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The zeroed storage leaves the port at 0, so bind picks a free one and servers in tests running
  // side by side do not collide.
  sockaddr_storage storage{};
  socklen_t len = 0;
  if (v6) {
    auto* addr = reinterpret_cast<sockaddr_in6*>(&storage);
    addr->sin6_family = AF_INET6;
    addr->sin6_addr = in6addr_loopback;
    len = sizeof *addr;
  } else {
    auto* addr = reinterpret_cast<sockaddr_in*>(&storage);
    addr->sin_family = AF_INET;
    addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *addr;
  }
  if (bind(_listen, reinterpret_cast<sockaddr*>(&storage), len) != 0 || listen(_listen, 16) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  // Reads back the port that bind picked. This comes before the thread starts, so _port is set
  // once and needs no lock.
  getsockname(_listen, reinterpret_cast<sockaddr*>(&storage), &len);
  _port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                   : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  _thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
  // The order matters: the flag ends the loops, join waits until the thread has left the socket,
  // and then the descriptor can be closed.
  _stop = true;
  _thread.join();
  close(_listen);
}

std::string LoopbackServer::origin() const {
  return (_family == Family::IPv6 ? "http://[::1]:" : "http://127.0.0.1:") + std::to_string(_port);
}

void LoopbackServer::setFile(const std::string& path, std::string content) {
  std::lock_guard<std::mutex> lock(_mutex);
  _files[path] = std::move(content);
}

void LoopbackServer::setRule(const std::string& path, Rule rule) {
  std::lock_guard<std::mutex> lock(_mutex);
  _rules[path] = std::move(rule);
}

void LoopbackServer::clearRules() {
  std::lock_guard<std::mutex> lock(_mutex);
  _rules.clear();
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _requests;
}

std::vector<std::string> LoopbackServer::requestedPaths() const {
  std::vector<std::string> paths;
  // requests() takes the lock and returns a copy. Locking _mutex here too would deadlock, as
  // std::mutex is not recursive.
  for (const auto& r : requests()) paths.push_back(r.path);
  return paths;
}

void LoopbackServer::run() {
  while (!_stop) {
    pollfd p{_listen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    handle(fd);
    close(fd);
  }
}

// Goes on after partial writes until everything is sent. Returns false when the send fails or the
// server stops midway; a size of 0 counts as sent.
bool LoopbackServer::sendAll(int fd, const char* data, size_t size) {
  while (size > 0 && !_stop) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    // Without MSG_NOSIGNAL, a client that has already closed would raise SIGPIPE and end the whole
    // test process.
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return size == 0;
}

void LoopbackServer::handle(int fd) {
  std::string raw;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Searches everything received so far, because the blank line may be split between two reads. A
  // client that closes early or takes over 5 seconds is dropped without being recorded.
  while (raw.find("\r\n\r\n") == std::string::npos) {
    if (_stop || std::chrono::steady_clock::now() > deadline) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    raw.append(buf, static_cast<size_t>(n));
  }
  Request request;
  request.raw = raw.substr(0, raw.find("\r\n\r\n") + 4);
  size_t sp1 = raw.find(' ');
  size_t sp2 = raw.find(' ', sp1 + 1);
  std::string target = raw.substr(sp1 + 1, sp2 - sp1 - 1);
  if (target.rfind("http://", 0) == 0) {
    size_t slash = target.find('/', 7);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  request.path = target;
  // Matches just this spelling, without a blank after the colon. The match is 14 characters long,
  // and strtol stops at the dash: "Range:bytes=400-" gives 400. Otherwise rangeStart stays -1.
  if (size_t r = raw.find("\r\nRange:bytes="); r != std::string::npos) {
    request.rangeStart = std::strtol(raw.c_str() + r + 14, nullptr, 10);
  }
  Rule rule;
  std::string file;
  bool found = false;
  {
    // The request is recorded before any reply goes out, so a client that has its answer will find
    // it in requests(). Rule and file are copied so that sending, which may stall, happens without
    // the lock.
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(request);
    if (auto it = _rules.find(target); it != _rules.end()) rule = it->second;
    if (auto it = _files.find(target); it != _files.end()) {
      file = it->second;
      found = true;
    }
  }
  // Raw and Stall come before the 404 check, so their paths need no file.
  if (rule.mode == Mode::Raw) {
    sendAll(fd, rule.raw.data(), rule.raw.size());
    return;
  }
  if (rule.mode == Mode::Stall) {
    holdOpen(fd);
    return;
  }
  if (!found) {
    static const char kNotFound[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    sendAll(fd, kNotFound, sizeof kNotFound - 1);
    return;
  }
  size_t start = 0;
  std::string status = "200 OK";
  std::string extra;
  if (request.rangeStart >= 0 && rule.mode != Mode::IgnoreRange) {
    start = static_cast<size_t>(request.rangeStart);
    // Also keeps the subtractions below from wrapping around, an empty file included. For 10
    // bytes, a start of 4 gives "bytes 4-9/10" and a length of 6, while a start of 10 gives 416.
    if (start >= file.size()) {
      std::string reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                          std::to_string(file.size()) + "\r\nContent-Length: 0\r\n\r\n";
      sendAll(fd, reply.data(), reply.size());
      return;
    }
    status = "206 Partial Content";
    extra = "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(file.size() - 1) + "/" +
            std::to_string(file.size()) + "\r\n";
  }
  std::string header = "HTTP/1.1 " + status +
                       "\r\nServer: loopback\r\nContent-Length: " + std::to_string(file.size() - start) + "\r\n" +
                       extra + "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  if (rule.mode == Mode::SplitHeader) {
    for (size_t i = 0; i < header.size(); i += 7) {
      if (!sendAll(fd, header.data() + i, std::min<size_t>(7, header.size() - i))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  } else if (!sendAll(fd, header.data(), header.size())) {
    return;
  }
  size_t length = file.size() - start;
  // The header has already promised the full length; just the body is shortened. A cutAfter beyond
  // the body sends all of it. After CutAfter, run() closes the connection; after StallAfter it is
  // held open.
  if (rule.mode == Mode::CutAfter || rule.mode == Mode::StallAfter) length = std::min(length, rule.cutAfter);
  if (sendAll(fd, file.data() + start, length) && rule.mode == Mode::StallAfter) holdOpen(fd);
}

// Discards whatever the client still sends, and also returns when the server stops. Until then no
// other connection is served.
void LoopbackServer::holdOpen(int fd) {
  while (!_stop) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[256];
      if (recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
  }
}
