#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// Thrown when game code reaches through a handle whose object is gone (or was never set).
// The frame loop's guard logs it and abandons only the callback that did it.
class MissingReferenceException : public std::runtime_error {
 public:
  explicit MissingReferenceException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
