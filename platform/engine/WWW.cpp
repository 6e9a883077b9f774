/*
 * Carries a web request from Create, which hands it to the current backend, to its end in
 * Complete, Dispose or the destructor. Each of these ends goes through Settle, which keeps the
 * in-flight count right.
 */
#include "engine/WWW.h"

namespace eng {
namespace {

// Main thread only, as the requests themselves.
int gInFlight = 0;

}  // namespace

WWW::WWW(Token, std::string url) : url_(std::move(url)), cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

WWW::~WWW() {
  cancelled_->store(true);
  Settle();
}

int WWW::InFlight() { return gInFlight; }

void WWW::Settle() {
  // A request disposed before its result arrives settles more than once; the flag lets it be
  // counted down once.
  if (!inFlight_) return;
  inFlight_ = false;
  --gInFlight;
}

std::shared_ptr<WWW> WWW::Create(std::string url) { return Create(std::move(url), WebBackend::kNoOwnLimit); }

std::shared_ptr<WWW> WWW::Create(std::string url, size_t maxBodyBytes) {
  auto www = std::make_shared<WWW>(Token{}, std::move(url));
  www->backend_ = WebBackend::Current();
  www->inFlight_ = true;
  ++gInFlight;
  // The callback holds a weak reference, so a pending transfer does not keep the request alive.
  std::weak_ptr<WWW> weak = www;
  www->backend_->Start(www->url_, maxBodyBytes, www->cancelled_, [weak](WebBackend::Result result) {
    if (auto request = weak.lock()) request->Complete(std::move(result));
  });
  return www;
}

void WWW::Complete(WebBackend::Result result) {
  backend_.reset();
  Settle();
  if (disposed_) return;
  done_ = true;
  error_ = std::move(result.error);
  body_ = std::move(result.body);
  assetBundle_ = std::move(result.assetBundle);
}

void WWW::Dispose() {
  cancelled_->store(true);
  Settle();
  if (!done_) error_ = "request disposed";
  disposed_ = true;
  done_ = true;
  body_ = std::string();
  assetBundle_.reset();
}

}  // namespace eng
