#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/WebBackend.h"

namespace eng {

// A scripted transport for tests: each address answers a set text, error or bundle, delivered on
// the given number of MainThreadQueue drains after the request starts (at least one). An address
// with nothing set fails on the first drain, and a text longer than the request's limit fails as
// the real transport fails it. Main thread only.
class FakeWebBackend : public WebBackend {
 public:
  void SetText(const std::string& url, std::string body, int drains = 1);
  void SetError(const std::string& url, std::string error, int drains = 1);
  void SetResult(const std::string& url, Result result, int drains = 1);
  // Every address requested so far, in order.
  const std::vector<std::string>& requests() const { return requests_; }

  void Start(const std::string& url, size_t maxBodyBytes, CancelFlag cancelled, Completion complete) override;

 private:
  struct Reply {
    Result result;
    int drains;
  };
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
};

}  // namespace eng
