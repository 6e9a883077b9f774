/*
 * Copies text for C callers and counts UTF-8 code points.
 */
#include "Libraries/NativeText.h"

#include <cstdlib>
#include <cstring>

char* NativeText::Copy(std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Skips continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
size_t NativeText::CodePoints(std::string_view text) {
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}
