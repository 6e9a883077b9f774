#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/WebBackend.h"

namespace eng {

// A web request (GET) through the installed WebBackend. Main thread only: the result arrives
// through MainThreadQueue, so isDone turns true during a Drain, never while other code runs.
// Destroying or disposing a request while its transfer runs is safe; the transfer is told to
// stop and its result is dropped.
class WWW {
  struct Token {};

 public:
  WWW(Token, std::string url);
  ~WWW();
  WWW(const WWW&) = delete;
  WWW& operator=(const WWW&) = delete;

  static std::shared_ptr<WWW> Create(std::string url);
  // The same with a decoded-size limit of its own: a reply body that decodes to more fails the
  // request (its error says so) before more is held.
  static std::shared_ptr<WWW> Create(std::string url, size_t maxBodyBytes);
  // Requests started and neither finished nor disposed: the frame loop keeps real time while
  // any is in flight.
  static int InFlight();

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Non-empty when the request failed (transport error, HTTP error status, refused address).
  const std::string& error() const { return error_; }
  const std::string& text() const { return body_; }
  const std::string& bytes() const { return body_; }
  // The bundle a file:// request resolved to; null otherwise.
  const std::shared_ptr<void>& assetBundle() const { return assetBundle_; }
  // Stops the transfer and releases the result. Afterwards the request reads as done, without
  // data, and with the error "request disposed" if it had not finished.
  void Dispose();

 private:
  void Complete(WebBackend::Result result);
  void Settle();

  std::string url_;
  bool done_ = false;
  bool disposed_ = false;
  bool inFlight_ = false;
  std::string error_;
  std::string body_;
  std::shared_ptr<void> assetBundle_;
  WebBackend::CancelFlag cancelled_;
  std::shared_ptr<WebBackend> backend_;  // kept alive while the transfer runs
};

}  // namespace eng
