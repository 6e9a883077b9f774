#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A tracking server on 127.0.0.1 and a free port: it records each request line as it came over
// the wire and answers every request with a JSON body, or, when silent, keeps the connection
// open without answering. Stopped and joined by the destructor.
class PingServer {
 public:
  // None: silent.
  explicit PingServer(std::optional<std::string> body);
  ~PingServer();
  PingServer(const PingServer&) = delete;
  PingServer& operator=(const PingServer&) = delete;

  std::string url() const;
  int port() const { return port_; }
  std::vector<std::string> requestLines() const;
  size_t requests() const;

  // A loopback port that nothing listens on.
  static int ClosedPort();

 private:
  void Serve();

  std::optional<std::string> body_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  std::vector<int> held_;
  std::thread thread_;
};
