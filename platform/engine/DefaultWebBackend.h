#pragma once
#include <memory>

#include "engine/WebBackend.h"

namespace eng {

// The real transport.
// - file://<path>: a file below the resources folder or the data folder, read on the main thread.
//   A path with a ".." part, or one that resolves (links included) outside both folders, is refused.
//   The asset-bundle resolver, when set, is asked first with the path below the folder.
// - http:// and https://: a GET through libcurl on a small pool of worker threads, following
//   redirects to http(s) only, with connect, stall and overall time-outs. A status of 400 or more
//   is an error (the body is kept). A body that decodes to more than the request's limit or
//   maxBodyBytes, whichever is lower, ends the transfer as an error, with an error line. Results
//   reach the main thread through MainThreadQueue; nothing thrown on a worker leaves it.
// Destruction stops running transfers and joins the workers.
class DefaultWebBackend : public WebBackend {
 public:
  DefaultWebBackend();
  ~DefaultWebBackend() override;
  DefaultWebBackend(const DefaultWebBackend&) = delete;
  DefaultWebBackend& operator=(const DefaultWebBackend&) = delete;

  void Start(const std::string& url, size_t limit, CancelFlag cancelled, Completion complete) override;

  // The decoded (inflated) size any reply may reach, whatever its request's own limit; far below
  // what a small compressed reply can inflate to. Main thread; read when a request starts.
  static size_t maxBodyBytes;
  static constexpr size_t kDefaultMaxBodyBytes = size_t{64} << 20;

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace eng
