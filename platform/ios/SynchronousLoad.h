#pragma once
#include <optional>
#include <string>

namespace ios {

// The platform's blocking URL loading: a plain GET that holds the calling thread until the
// transfer ends (default time-out 60 s). The same loopback-only rule as URLConnection: any
// other address is refused before anything is sent.
class SynchronousLoad {
 public:
  static constexpr double kDefaultTimeoutSeconds = 60;

  struct Result {
    // None: no data came back (also for a refused address).
    std::optional<std::string> data;
    // Why, when there is no data; never names the address.
    std::string errorDescription;
    // The HTTP status of the answer that brought the data; 0 without data.
    long status = 0;
  };

  static Result Get(const std::string& url, double timeoutSeconds = kDefaultTimeoutSeconds);
};

}  // namespace ios
