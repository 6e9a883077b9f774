#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.h"

// A scripted game server on loopback for byte-level transport tests: answers each POST by its
// message-id header with a scripted reply.
class ScriptedServer {
 public:
  struct Request {
    std::string idHeader;
    std::string session;
    std::vector<uint8_t> body;
    int remotePort = 0;  // tells the client's connections apart
  };
  struct Reply {
    std::string idHeader;  // empty: no id header
    std::vector<uint8_t> body;
    std::optional<std::string> session;
    int status = 200;
    bool hold = false;  // answered only after Release()
  };

  ScriptedServer();
  ~ScriptedServer();

  // The reply to every request with that id (replaces an earlier script for it). A request
  // with no script gets status 500.
  void Answer(int32_t requestId, Reply reply);
  // Lets held replies go.
  void Release();

  std::vector<Request> Requests() const;
  // Waits (up to 5 s) until that many requests have arrived.
  bool WaitForRequests(size_t count) const;
  std::string url() const { return server_->url(); }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::map<std::string, Reply> script_;
  std::vector<Request> requests_;
  bool released_ = false;
  std::unique_ptr<LoopbackServer> server_;
};
