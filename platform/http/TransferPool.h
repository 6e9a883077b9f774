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
// of its own, opened for it and closed after its handler: nothing is carried from one to the next.
// A transfer starts on its caller's thread while a worker wakes: one pass of libcurl that starts
// the connect, so that it does not wait for the wake; the worker then waits for the reply and calls
// the handler. Process-wide; its destruction at exit aborts running transfers without calling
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
  // A libcurl transfer handle in a multi handle of its own, which holds the transfer's connection.
  struct Connection {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    explicit operator bool() const { return easy != nullptr; }
    void Close();
  };
  struct Transfer;

  TransferPool();
  void Run();
  // On the caller's thread: sets the transfer up and makes one pass of libcurl without waiting.
  void Begin(Transfer& transfer);
  // On a worker: drives the transfer to its end and fills its result.
  void Finish(Transfer& transfer);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable allDone_;
  std::deque<std::unique_ptr<Transfer>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  std::atomic<size_t> beginning_{0};  // on their callers' threads, to be queued; changed under mutex_
  size_t active_ = 0;                 // queued or running
  bool stopping_ = false;
  std::atomic<bool> aborting_{false};
};

}  // namespace http
