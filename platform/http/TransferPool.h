#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "http/HttpResult.h"

namespace http {

class HttpClient;

// The worker threads that finish the transfers of every HttpClient. Each transfer has a connection
// of its own, opened for it and closed as it ends: nothing is carried from one to the next. The
// libcurl handles are kept and reset for the next transfer: making them anew costs the caller's
// thread time on every post.
// A transfer starts on its caller's thread without waiting: libcurl's passes start the connect and,
// when the connection is up at once, send the request, so that it does not wait for a worker to
// wake; a worker is woken once it is queued, then waits for the reply and calls the handler.
// Process-wide; its destruction at exit aborts running transfers without calling
// their handlers and joins the workers.
class TransferPool {
 public:
  static TransferPool& Instance();
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  void Start(std::shared_ptr<HttpClient> client);
  void WaitForAll();

 private:
  // A libcurl transfer handle in a multi handle of its own. The transfer's connection is closed
  // as the transfer ends; the handles are reset and kept for a later transfer.
  struct Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    explicit operator bool() const { return easy != nullptr; }
    void Close();
  };
  struct Transfer;

  TransferPool();
  void Run();
  // On the caller's thread: sets the transfer up and makes libcurl's passes that need no waiting.
  void Begin(Transfer& transfer);
  // On a worker: drives the transfer to its end and fills its result.
  void Finish(Transfer& transfer);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable allDone_;
  std::deque<std::unique_ptr<Transfer>> jobs_;
  std::vector<Handles> spares_;  // of transfers that are over, reset; at most kMaxWorkers
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  size_t beginning_ = 0;  // on their callers' threads, to be queued
  size_t active_ = 0;     // queued or running
  bool stopping_ = false;
  std::atomic<bool> aborting_{false};
};

}  // namespace http
