#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A tracking server on 127.0.0.1 and a free port: it records each request line as it came over
// the wire and answers every request with a JSON body, or, when silent, keeps the connection
// open without answering; or it answers with a whole HTTP response as given, which may be any
// status or promise more body than it holds. Stopped and joined by the destructor.
class PingServer {
 public:
  struct RawResponse {
    std::string text;
  };
  // None: silent.
  explicit PingServer(std::optional<std::string> body);
  explicit PingServer(RawResponse response);
  // Answers with the status line ("404 Not Found") and body, whose length header may promise
  // more than it holds (a body cut short).
  static std::unique_ptr<PingServer> Answering(const std::string& status, const std::string& body, size_t promised = 0);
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
  std::optional<std::string> raw_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  std::vector<int> held_;
  std::thread thread_;
};
