/*
 * Reads an object's name as a signed decimal id.
 */
#include "core/ObjectNames.h"

#include <charconv>
#include <string>

namespace ObjectNames {

std::optional<int64_t> IdOf(const eng::Ref<eng::GameObject>& named) {
  if (!named) return std::nullopt;
  const std::string& name = named->name();
  int64_t id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  // Parsing stops at the first character that doesn't fit, so "12a" yields 12 but ends early; a
  // number beyond 64 bits sets the error.
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return id;
}

}  // namespace ObjectNames
