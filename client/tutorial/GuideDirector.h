#pragma once
#include <cstdint>
#include <vector>

// Turns a tutorial step into its running step script. The step scripts are not built yet, so it
// keeps each request and starts nothing.
class GuideDirector {
 public:
  struct Request {
    int32_t step;
    int32_t sub;
  };

  static GuideDirector* get_Instance();

  void ShowGuide(int32_t step, int32_t sub);

  // The requests received so far, oldest first.
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};
