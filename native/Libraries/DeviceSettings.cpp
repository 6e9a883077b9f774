#include "Libraries/DeviceSettings.h"

#include <optional>

#include "engine/Application.h"
#include "engine/File.h"

namespace {

// The last line naming the key wins; "#" starts a comment line.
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
    if (!line.empty() && line.front() != '#' && eq != std::string_view::npos && line.substr(0, eq) == key)
      found = std::string(line.substr(eq + 1));
    start = end + 1;
  }
  return found;
}

std::optional<std::string> ReadUnder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  return eng::File::ReadAllText(folder + "/" + std::string(DeviceSettings::kFileName));
}

}  // namespace

std::string DeviceSettings::Get(std::string_view key) {
  if (auto v = Lookup(ReadUnder(eng::Application::persistentDataPath()), key)) return *v;
  if (auto v = Lookup(ReadUnder(eng::Application::resourcesPath()), key)) return *v;
  return {};
}
