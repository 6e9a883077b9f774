/*
 * Writes the object tree as indented text by recursing from a root through its children. Each
 * object appends its own line, then its components, then its child objects, all to one shared
 * string.
 */
#include "engine/HierarchyDump.h"

#include "engine/Behaviour.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace eng {
namespace {

void DumpInto(const GameObject& go, int depth, std::string& out) {
  // Two spaces per level: at depth 2 an object is indented by 4 and its components by 6.
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += go.name();
  if (!go.activeSelf()) out += " [inactive]";
  if (go.tag() != "Untagged") out += " tag=" + go.tag();
  go.transform()->DescribeState(out);
  out += '\n';
  for (const auto& c : go.components()) {
    // The transform's state already stands on the object's line.
    if (c.get() == go.transform().get()) continue;
    out.append(static_cast<size_t>(depth) * 2 + 2, ' ');
    out += "- " + c->typeName();
    if (auto b = c.As<Behaviour>(); b && !b->enabled()) out += " (disabled)";
    c->DescribeState(out);
    out += '\n';
  }
  auto t = go.transform();
  for (int i = 0; i < t->childCount(); ++i) DumpInto(*t->GetChild(i)->gameObject(), depth + 1, out);
}

}  // namespace

std::string HierarchyDump::Dump(Ref<GameObject> root) {
  std::string out;
  if (root) DumpInto(*root, 0, out);
  return out;
}

std::string HierarchyDump::DumpScene() {
  std::string out;
  for (GameObject* root : EngineState::Get().roots()) DumpInto(*root, 0, out);
  return out;
}

}  // namespace eng
