#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A TCP listener on 127.0.0.1 that reads the request head and then answers with fixed bytes
// (possibly none) and closes: a server that hangs up or speaks garbage.
class RawSocketServer {
 public:
  explicit RawSocketServer(std::string answer);
  ~RawSocketServer();
  RawSocketServer(const RawSocketServer&) = delete;
  RawSocketServer& operator=(const RawSocketServer&) = delete;

  std::string url() const;
  // The head of the last request read, as it came over the wire.
  std::string lastRequestHead() const;

 private:
  void Serve();

  std::string answer_;
  mutable std::mutex headLock_;
  std::string lastHead_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
