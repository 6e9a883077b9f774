#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

// The outcome of one transfer as its completion handler sees it.
class HttpResult {
 public:
  // The reply body; none when the transfer failed (no connection, time-out, an HTTP error
  // status, cancellation).
  std::optional<std::vector<uint8_t>> body;
  // Why the transfer failed; empty on success.
  std::string error;
  long status = 0;
  bool cancelled = false;
  // Reply headers in arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header of that name (case-insensitive), or none.
  std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace http
