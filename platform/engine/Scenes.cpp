/*
 * Maps scene names to their builder functions.
 */
#include "engine/Scenes.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, Scenes::Builder, std::less<>>& SceneRegistry() {
  static auto* scenes = new std::map<std::string, Scenes::Builder, std::less<>>();
  return *scenes;
}
}  // namespace

void Scenes::Register(std::string name, Builder build) {
  SceneRegistry().insert_or_assign(std::move(name), std::move(build));
}
bool Scenes::Has(std::string_view name) { return Find(name) != nullptr; }
// The pointer leads into the map: adding other names leaves it valid, registering the same name
// changes the builder behind it, and Reset leaves it dangling.
const Scenes::Builder* Scenes::Find(std::string_view name) {
  auto it = SceneRegistry().find(name);
  return it == SceneRegistry().end() ? nullptr : &it->second;
}
void Scenes::Reset() { SceneRegistry().clear(); }

}  // namespace eng
