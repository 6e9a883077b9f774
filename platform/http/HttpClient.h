#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Limits.h"
#include "http/HttpResult.h"

namespace http {

// One asynchronous HTTP request: headers, a POST of a byte body, completion on a worker thread,
// cancel. Make a fresh client for every request; the transfer keeps it alive until its
// completion handler has returned.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
 public:
  // The result is the handler's to keep: it may move the body out.
  using Completed = std::function<void(HttpClient& sender, HttpResult& result)>;
  // Runs when the completion handler throws, with the exception's text, so that whatever the
  // transfer served can still be ended.
  using HandlerFailed = std::function<void(HttpClient& sender, const std::string& what)>;

  struct Timeouts {
    long connectSeconds = 10;
    long totalSeconds = 60;
  };
  // A reply body larger than this ends the transfer as failed before more is buffered: the
  // client's reply limit, which the game server's bounds keep every reply under.
  static constexpr size_t kDefaultMaxReplyBytes = base::Limits::kReplyBytes;
  // So does a reply header (status line and header lines together) larger than this. A single
  // line past libcurl's own limit, which it refuses as out of memory, is told as too large too.
  static constexpr size_t kMaxReplyHeaderBytes = size_t{64} << 10;

  static std::shared_ptr<HttpClient> Create();

  // Request headers, in the order added. Set before the post starts.
  void AddHeader(std::string name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  void SetCompleted(Completed handler);
  void SetHandlerFailed(HandlerFailed handler);
  void SetTimeouts(Timeouts timeouts) { timeouts_ = timeouts; }
  void SetMaxReplyBytes(size_t bytes) { maxReplyBytes_ = bytes; }

  // Starts the POST on a connection of its own, which is closed after the transfer, sending on the
  // caller's thread what can go without waiting (the connect), and returns; the handler then runs
  // exactly once on a worker thread. Nothing thrown during the transfer leaves the worker: it ends the transfer as
  // failed; an exception out of the handler goes to the HandlerFailed one, and one out of that
  // is dropped. Throws WebException when the
  // address is not http(s) or the post was already started.
  void UploadDataAsync(const std::string& uri, std::vector<uint8_t> body);
  // Ends a running transfer soon; its handler sees no body and `cancelled`. Safe from any
  // thread, also after completion (then it does nothing).
  void CancelAsync();
  bool IsCancelled() const { return cancelled_.load(); }

  // Waits until every started transfer has completed and its handler returned.
  static void WaitForAll();

 private:
  HttpClient() = default;
  friend class TransferPool;

  std::vector<std::pair<std::string, std::string>> headers_;
  Completed completed_;
  HandlerFailed handlerFailed_;
  Timeouts timeouts_;
  size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  std::string uri_;
  std::vector<uint8_t> body_;
  std::atomic<bool> cancelled_{false};
  bool started_ = false;
};

}  // namespace http
