#pragma once

#include <stdexcept>
#include <string>

namespace http {

// Raised when a transfer cannot be started (a bad address, no transfer handle).
class WebException : public std::runtime_error {
 public:
  explicit WebException(const std::string& what);
};

}  // namespace http
