#pragma once
#include <memory>
#include <string>
#include <utility>

#include "ALSystemLib/ALSystem.h"
#include "ios/URLConnection.h"

// Asks whether an address answers within 6 seconds of the run loop's clock: each response's
// header fields go to the listener; no response in time gives the one entry "Isvalid" →
// "false" and ends the request; a transfer error before a response is only logged. The
// connection and the timer keep the object alive. The listener may be null.
class ALHttpRequest : public ios::URLConnection::Delegate, public std::enable_shared_from_this<ALHttpRequest> {
 public:
  static constexpr double kTimeOutSeconds = 6.0;
  static constexpr const char* kIsValidKey = "Isvalid";
  static constexpr const char* kIsValidFalse = "false";

  static std::shared_ptr<ALHttpRequest> initWithURL(const std::string& url, ALSystem::ALHttpRequestListener* delegate);

  void DidReceiveResponse(ios::URLConnection& connection, long statusCode) override;
  void DidReceiveData(ios::URLConnection&, std::string_view) override {}
  void DidFailWithError(ios::URLConnection& connection, const ios::URLError& error) override;
  void DidFinishLoading(ios::URLConnection&) override {}

  ALSystem::ALHttpRequestListener* m_httpDelegate() const { return m_httpDelegate_; }
  void setM_httpDelegate(ALSystem::ALHttpRequestListener* listener) { m_httpDelegate_ = listener; }
  // The request the connection was started with: the address and the default time-out.
  const ios::URLConnection::Request& URLRequest() const { return URLRequest_; }
  void setURLRequest(ios::URLConnection::Request request) { URLRequest_ = std::move(request); }
  // The running transfer, not owned: none once it has ended.
  std::shared_ptr<ios::URLConnection> urlConnection() const { return urlConnection_.lock(); }
  void setUrlConnection(const std::shared_ptr<ios::URLConnection>& connection) { urlConnection_ = connection; }
  // The pending time-out, 0 when none runs.
  ios::RunLoop::TimerId timer() const { return timer_; }
  void setTimer(ios::RunLoop::TimerId timer) { timer_ = timer; }

 private:
  ALHttpRequest(std::string url, ALSystem::ALHttpRequestListener* delegate)
      : URLRequest_{std::move(url)}, m_httpDelegate_(delegate) {}
  void timeOut();
  void InvalidateTimer();

  ios::URLConnection::Request URLRequest_;
  std::weak_ptr<ios::URLConnection> urlConnection_;
  ios::RunLoop::TimerId timer_ = 0;
  // The timer's hold on the object until it fires or is invalidated.
  std::shared_ptr<ALHttpRequest> heldByTimer_;
  ALSystem::ALHttpRequestListener* m_httpDelegate_;
};
