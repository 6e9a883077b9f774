#pragma once

#include <stdexcept>
#include <string>

// Every failure to read or write a message's encoding: malformed or truncated input, a message
// that lacks a required field, or an output buffer that does not match the message.
class InvalidProtocolBufferException : public std::runtime_error {
 public:
  explicit InvalidProtocolBufferException(const std::string& message);
};
