#include "engine/Shader.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
  static auto* shaders = new std::map<std::string, std::shared_ptr<Shader>, std::less<>>();
  return *shaders;
}
}  // namespace

std::shared_ptr<Shader> Shader::Register(std::string name) {
  auto& slot = Registry()[name];
  if (!slot) slot = std::make_shared<Shader>(std::move(name));
  return slot;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

void Shader::Reset() { Registry().clear(); }

}  // namespace eng
