/*
 * Keeps one shared shader per name, created on first registration.
 */
#include "engine/Shader.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Shaders() {
  static auto* shaders = new std::map<std::string, std::shared_ptr<Shader>, std::less<>>();
  return *shaders;
}
}  // namespace

std::shared_ptr<Shader> Shader::Register(std::string name) {
  // The lookup inserts an empty slot for a new name; a known name returns the existing shader, so
  // repeated registration is harmless. After Reset, the same name gets a new object.
  auto& slot = Shaders()[name];
  if (!slot) slot = std::make_shared<Shader>(std::move(name));
  return slot;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto it = Shaders().find(name);
  return it == Shaders().end() ? nullptr : it->second;
}

void Shader::Reset() { Shaders().clear(); }

}  // namespace eng
