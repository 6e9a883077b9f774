/*
 * Looks a key up in the data folder's copy of a settings file, then in the built-in copy. Both are
 * scanned in full by Lookup, and an unreadable file counts as one without the key.
 */
#include "engine/SettingsFile.h"

#include <optional>

#include "engine/Application.h"
#include "engine/File.h"

namespace eng {
namespace {

std::optional<std::string> Lookup(const std::optional<std::string>& file, std::string_view key) {
  if (!file) return std::nullopt;
  std::optional<std::string> found;
  const std::string& text = *file;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    // The split is at the first '=', so "k=a=b" gives "a=b". Nothing is trimmed: "k =a" does not
    // match "k".
    if (!line.empty() && line.front() != '#' && eq != std::string_view::npos && line.substr(0, eq) == key)
      found = std::string(line.substr(eq + 1));
    start = end + 1;
  }
  return found;
}

std::optional<std::string> ReadUnder(const std::string& folder, std::string_view relativePath) {
  // With an empty folder the joined path would start at the filesystem root.
  if (folder.empty()) return std::nullopt;
  return File::ReadAllText(folder + "/" + std::string(relativePath));
}

}  // namespace

std::string SettingsFile::Get(std::string_view relativePath, std::string_view key) {
  // A bare "key=" here is a found, empty value, so it hides the built-in one.
  if (auto v = Lookup(ReadUnder(Application::persistentDataPath(), relativePath), key)) return *v;
  if (auto v = Lookup(ReadUnder(Application::resourcesPath(), relativePath), key)) return *v;
  return {};
}

}  // namespace eng
