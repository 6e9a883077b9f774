#pragma once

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

// The worker threads that run the transfers of every HttpClient. Process-wide; its destruction
// at exit aborts running transfers without calling their handlers and joins the workers.
class TransferPool {
 public:
  static TransferPool& Instance();
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  void Start(std::shared_ptr<HttpClient> client);
  void WaitForAll();

 private:
  TransferPool();
  void Run();
  HttpResult Perform(HttpClient& client);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable allDone_;
  std::deque<std::shared_ptr<HttpClient>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  size_t active_ = 0;  // queued or running
  bool stopping_ = false;
  std::atomic<bool> aborting_{false};
};

}  // namespace http
