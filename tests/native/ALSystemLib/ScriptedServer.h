#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A loopback server that answers one connection with a script: pieces of raw reply bytes, each
// sent once the test has released it (the first at once), then the connection closes; no
// pieces: closed right after the request. An
// unreleased piece holds the connection open until the server is destroyed.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<std::string> pieces);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string url(const std::string& path = "/file") const;
  // Lets the next held piece go.
  void Release() { ++released_; }
  bool requested() const { return requested_; }
  // How many pieces have been written.
  int sent() const { return sent_; }

 private:
  void Serve();

  std::vector<std::string> pieces_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> requested_{false};
  std::atomic<int> released_{1};
  std::atomic<int> sent_{0};
  std::thread thread_;
};
