/*
 * Turns a resource name into file content: the name is checked as plain text first, then joined to
 * the resources folder and tried with each suffix until one file can be read.
 */
#include "engine/TextAsset.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/File.h"

namespace eng {

bool TextAsset::IsConfinedName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  // Compares whole components between slashes, so "a/../b" is refused while "a..b" passes. For
  // "a/b", start goes 0, 2, 4 and the loop ends because 4 exceeds the size 3.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::shared_ptr<TextAsset> TextAsset::Load(std::string_view name) {
  if (!IsConfinedName(name)) {
    Debug::LogError("refused resource name outside the resources folder: " + std::string(name));
    return nullptr;
  }
  const std::string base = Application::resourcesPath() + "/" + std::string(name);
  for (const char* suffix : {"", ".txt", ".bytes"}) {
    const std::string path = base + suffix;
    if (!File::Exists(path)) continue;
    if (auto content = File::ReadAllText(path)) return std::make_shared<TextAsset>(std::move(*content));
  }
  return nullptr;
}

}  // namespace eng
