/*
 * Gives fixed bytes to each connection it accepts and keeps the last request head for the test.
 * The constructor listens before it starts the thread, so the URL works at once, and Serve then
 * takes connections one at a time. The destructor joins that thread before closing the listener,
 * which Serve polls until it stops.
 */
#include "RawSocketServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"

RawSocketServer::RawSocketServer(std::string answer) : answer_(std::move(answer)) {
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this] { Serve(); });
}

RawSocketServer::~RawSocketServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string RawSocketServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string RawSocketServer::lastRequestHead() const {
  std::lock_guard<std::mutex> guard(headLock_);
  return lastHead_;
}

void RawSocketServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The short timeout lets the loop notice stopping_ when nobody connects.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    // Read until the end of the request head, then answer and hang up.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 2000) <= 0) break;
      const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    {
      std::lock_guard<std::mutex> guard(headLock_);
      // Stored before the answer is sent, so a client that has its reply can already read the
      // head.
      lastHead_ = head;
    }
    if (!answer_.empty()) (void)::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    ::close(connection);
  }
}
