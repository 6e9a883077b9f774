#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Byte strings for the message tests, written as the hex the encoding examples use.
class MessageTestBytes {
 public:
  // "08 01 2A 00" -> {0x08, 0x01, 0x2A, 0x00}
  static std::vector<uint8_t> Hex(const std::string& text);
  static std::string ToHex(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);
};
