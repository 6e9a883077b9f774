#pragma once

#include <cstddef>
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
  // The transfer failed because the reply was larger than the client takes: its body
  // (HttpClient::SetMaxReplyBytes) or its header (HttpClient::kMaxReplyHeaderBytes).
  bool tooLarge = false;
  // Reply headers in arrival order, names as sent. A header folded over several lines (a line
  // that starts with a space or a tab goes on the one before) holds its lines joined by a space.
  std::vector<std::pair<std::string, std::string>> headers;
  // The names of the headers that came folded, in arrival order.
  std::vector<std::string> folded;

  // The value of the first header of that name (case-insensitive), or none.
  std::optional<std::string> Header(std::string_view name) const;
  // How many headers of that name came.
  size_t HeaderCount(std::string_view name) const;
  // Whether a header of that name came folded over more than one line.
  bool Folded(std::string_view name) const;
};

}  // namespace http
