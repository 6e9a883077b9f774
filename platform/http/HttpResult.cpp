/*
 * Looks up reply headers by name, ignoring case, with a linear walk over the lists the transfer
 * filled.
 */
#include "http/HttpResult.h"

#include <algorithm>
#include <cctype>

namespace http {

namespace {

// Sizes are compared first so that std::equal cannot read past the end of b. The casts are needed
// because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> HttpResult::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return std::nullopt;
}

// Shows repeats that Header hides: with "A: 1" and "a: 2", Header("A") gives "1" and the count is
// 2.
size_t HttpResult::HeaderCount(std::string_view name) const {
  return static_cast<size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& header) { return SameName(header.first, name); }));
}

bool HttpResult::Folded(std::string_view name) const {
  return std::any_of(folded.begin(), folded.end(), [&](const std::string& header) { return SameName(header, name); });
}

}  // namespace http
