#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A hostile front on 127.0.0.1 between the client and a game server. It serves a server list of
// its own, which names the front's own game address, and forwards every other request to the
// server, one connection each (it asks the server to close, and closes after answering). The
// answer to a message id it is told to bend goes out as the bend writes it, bytes and all: once,
// after the server has answered the request.
class HostileFront {
 public:
  // The server's answer, as the bend sees it.
  struct Answer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name (any case); empty when none.
    std::string Header(const std::string& name) const;
  };
  // The raw bytes the client gets instead of the server's answer.
  using Bend = std::function<std::string(const Answer& server)>;

  // serverBaseUrl: "http://127.0.0.1:<port>".
  explicit HostileFront(const std::string& serverBaseUrl);
  ~HostileFront();
  HostileFront(const HostileFront&) = delete;
  HostileFront& operator=(const HostileFront&) = delete;

  std::string BaseUrl() const;
  std::string GameUrl() const;
  // The list the front serves at first: one open server at the front's game address.
  std::string UsualList() const;
  void SetList(std::string text);
  void BendOnce(int32_t messageId, Bend bend);
  // How many bends have gone out.
  int Bent() const { return bent_.load(); }

  // A 200 answer with the message id, the server's session header (none if it sent none),
  // further header lines (each ending in CRLF) and the body; the length header says length
  // (default: the body's size).
  static std::string Reply(const Answer& server, const std::string& id, const std::string& body,
                           const std::string& moreHeaders = {}, std::optional<size_t> length = std::nullopt);

 private:
  void Accept();
  void Serve(int connection);

  int serverPort_ = 0;
  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex lock_;
  std::string list_;
  std::map<int32_t, Bend> bends_;
  std::vector<std::thread> connections_;
  std::atomic<int> bent_{0};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
};
