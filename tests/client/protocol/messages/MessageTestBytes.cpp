/*
 * Turns spaced hex text into bytes and back, and concatenates byte vectors, so that tests can
 * state wire data readably. ToHex writes upper-case pairs with single spaces, the form in which
 * expected strings must be written.
 */
#include "MessageTestBytes.h"

#include <cstdio>
#include <stdexcept>

std::vector<uint8_t> MessageTestBytes::Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // A last digit without a partner throws, while empty text gives an empty vector.
    if (i + 1 >= text.size()) {
      throw std::invalid_argument("odd hex digit count in: " + text);
    }
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

std::string MessageTestBytes::ToHex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[4];
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    if (!text.empty()) {
      text += ' ';
    }
    text += digits;
  }
  return text;
}

std::vector<uint8_t> MessageTestBytes::Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}
