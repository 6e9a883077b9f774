#pragma once
#include <exception>

namespace orvek {

// Thrown when a second instance of a singleton is constructed.
class SingletonMutilNewException : public std::exception {
 public:
  const char* what() const noexcept override;
};

}  // namespace orvek
