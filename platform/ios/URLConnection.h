#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ios/RunLoop.h"

namespace ios {

// Why a load failed. The description never names the address or host.
struct URLError {
  enum Code : int { TimedOut = 1, CannotConnect = 2, TransferFailed = 3 };
  Code code;
  std::string description;
};

// An asynchronous HTTP GET over libcurl, driven by the main run loop: every callback runs on a
// run-loop turn, in the order response, data (any number of pieces), then either finished or
// failed, after which the connection is done and lets its delegate go. The time-out limits the
// time without news from the server (a response line, header or data restarts it), not the
// whole load; it is a run-loop timer, so it follows the run loop's clock. At most 256 KiB wait
// for the delegate between two turns (curl holds the rest back), and a response whose headers
// pass 64 KiB fails. Only http and https addresses whose host
// is a loopback address (127.0.0.0/8, ::1, localhost) are loaded; no proxy, no redirects.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void DidReceiveResponse(URLConnection& connection, long statusCode) = 0;
    virtual void DidReceiveData(URLConnection& connection, std::string_view bytes) = 0;
    virtual void DidFailWithError(URLConnection& connection, const URLError& error) = 0;
    virtual void DidFinishLoading(URLConnection& connection) = 0;
  };

  struct Request {
    std::string url;
    double timeoutSeconds = 60;
  };

  // Starts the load; the connection keeps itself and its delegate alive until it is done or
  // cancelled. Null when the connection cannot be created: an address that is not http(s) to
  // a loopback host is refused before anything is sent.
  static std::shared_ptr<URLConnection> Start(const Request& request, std::shared_ptr<Delegate> delegate);
  // True for an http or https address whose host is a loopback address.
  static bool IsLoopbackAddress(const std::string& url);
  // Loads still running.
  static size_t ActiveCount();

  // No callback follows.
  void Cancel();
  const std::string& url() const { return url_; }
  // The response's header fields in the order they came (names as sent), and the length its
  // headers announce, -1 when unknown (a chunked body); both valid from DidReceiveResponse on.
  const std::vector<std::pair<std::string, std::string>>& headerFields() const { return headerFields_; }
  long long expectedContentLength() const { return expectedContentLength_; }

  URLConnection(const URLConnection&) = delete;
  URLConnection& operator=(const URLConnection&) = delete;

 private:
  friend class URLLoader;
  URLConnection() = default;

  std::string url_;
  std::shared_ptr<Delegate> delegate_;
  void* easy_ = nullptr;
  RunLoop::TimerId timeout_ = 0;
  bool headersDone_ = false;
  std::vector<std::pair<std::string, std::string>> headerFields_;
  long long expectedContentLength_ = -1;
  bool responseDelivered_ = false;
  std::string pending_;
  double idleSeconds_ = 60;
  size_t headerBytes_ = 0;
  // Bytes came since the last turn; the transfer waits for the delegate to catch up.
  bool news_ = false;
  bool paused_ = false;
  bool done_ = false;
};

}  // namespace ios
