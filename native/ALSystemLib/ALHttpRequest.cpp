/*
 * Races a connection against a timer. A response or a transfer error disarms the timer, while the
 * timer, if it fires first, cancels the connection. All three paths release the reference the
 * object holds on itself.
 */
#include "ALSystemLib/ALHttpRequest.h"

#include <map>

#include "ios/SystemLog.h"

std::shared_ptr<ALHttpRequest> ALHttpRequest::initWithURL(const std::string& url,
                                                          ALSystem::ALHttpRequestListener* delegate) {
  std::shared_ptr<ALHttpRequest> self(new ALHttpRequest(url, delegate));
  self->urlConnection_ = ios::URLConnection::Start(self->URLRequest_, self);
  if (self->urlConnection_.expired()) {
    // Refused before sending: a failure before a response, only logged.
    ios::SystemLog::Write("URLConnection failed, error: unsupported URL");
    return self;
  }
  // The object now owns itself, so any new way of ending must reset this or it is never freed.
  self->heldByTimer_ = self;
  std::weak_ptr<ALHttpRequest> weak = self;
  self->timer_ = ios::RunLoop::Main().ScheduleTimer(kTimeOutSeconds, [weak] {
    if (auto request = weak.lock()) request->timeOut();
  });
  return self;
}

void ALHttpRequest::InvalidateTimer() {
  if (timer_) ios::RunLoop::Main().CancelTimer(timer_);
  timer_ = 0;
  heldByTimer_.reset();
}

void ALHttpRequest::DidReceiveResponse(ios::URLConnection& connection, long) {
  // Disarming may drop the last reference, so one is held until the method returns.
  const auto keep = shared_from_this();
  InvalidateTimer();
  std::map<std::string, std::string> headers;
  std::string logged = "allHeaderFields:\n";
  for (const auto& [name, value] : connection.headerFields()) {
    // For a repeated name emplace keeps the first value, while the log shows each one.
    headers.emplace(name, value);
    logged += name + ": " + value + "\n";
  }
  ios::SystemLog::Write(logged);
  if (m_httpDelegate_) m_httpDelegate_->onResponseHeaders(headers);
}

void ALHttpRequest::DidFailWithError(ios::URLConnection&, const ios::URLError& error) {
  const auto keep = shared_from_this();
  InvalidateTimer();
  ios::SystemLog::Write("URLConnection failed, error: " + error.description);
}

void ALHttpRequest::timeOut() {
  const auto keep = shared_from_this();
  // The timer has already fired, so its id is cleared without a cancel.
  timer_ = 0;
  heldByTimer_.reset();
  if (auto connection = urlConnection_.lock()) connection->Cancel();
  if (m_httpDelegate_) m_httpDelegate_->onResponseHeaders({{kIsValidKey, kIsValidFalse}});
}
