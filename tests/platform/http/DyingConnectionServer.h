#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP listener on 127.0.0.1 whose every connection answers its first request with a small
// reply and stays open, then hangs up on the next request it reads without answering: a kept
// connection that dies under a request, as when the server's keep-alive ends while the request
// is on its way.
class DyingConnectionServer {
 public:
  struct Request {
    int connection;    // numbered from 0 in the order accepted
    std::string head;  // as it came over the wire
  };

  DyingConnectionServer();
  ~DyingConnectionServer();
  DyingConnectionServer(const DyingConnectionServer&) = delete;
  DyingConnectionServer& operator=(const DyingConnectionServer&) = delete;

  std::string url() const;
  // Every request read, answered or not, in arrival order.
  std::vector<Request> Requests() const;

 private:
  void Accept();
  void Serve(int socket, int connection);

  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
};
