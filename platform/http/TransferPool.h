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

// The worker threads that run the transfers of every HttpClient, and the one connection kept
// between transfers. Process-wide; its destruction at exit aborts running transfers without
// calling their handlers, joins the workers and closes the kept connection.
class TransferPool {
 public:
  static TransferPool& Instance();
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  void Start(std::shared_ptr<HttpClient> client);
  void WaitForAll();
  void CloseKept();

 private:
  TransferPool();
  void Run();
  // Runs the client's transfer; spent is then the libcurl handle to close once the handler has
  // had the result (none when the transfer could not start).
  HttpResult Perform(HttpClient& client, CURL*& spent);
  // A libcurl handle for the client's transfer: the one holding the kept connection when the
  // client may reuse it and it is free, else a new one (with no connection).
  CURL* TakeHandle(const HttpClient& client);
  // After a transfer: its handle, with the connection libcurl left open in it, becomes the kept
  // one when the transfer may reuse connections and ended well. Returns the handle to close:
  // the one it replaced, or its own when it is not kept.
  CURL* PutBack(CURL* curl, bool keep);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable allDone_;
  std::deque<std::shared_ptr<HttpClient>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  size_t active_ = 0;  // queued or running
  bool stopping_ = false;
  std::atomic<bool> aborting_{false};
  CURL* kept_ = nullptr;  // under mutex_; a transfer that takes it owns it until PutBack
};

}  // namespace http
