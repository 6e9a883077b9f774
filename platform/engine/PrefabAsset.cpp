/*
 * Runs a prefab's builder under the staging transform and hands out the finished tree. Build does
 * the shared work and stamps each node with its prefab and path; Instantiate releases the whole
 * tree, while InstantiateLike uses those stamps to rebuild just the part a live object came from.
 * Both finish by detaching from staging, after name and active flag are set.
 */
#include "engine/PrefabAsset.h"

#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Transform.h"

namespace eng {
PrefabAsset::PrefabAsset(std::string path, Builder build, PrefabOptions options)
    : Asset(std::move(path)), build_(std::move(build)), options_(options) {}

Ref<GameObject> PrefabAsset::Build(const std::shared_ptr<const PrefabAsset>& prefab) {
  EngineState& engine = EngineState::Get();
  PrefabBuilder builder(engine.Staging());
  // A builder that throws must not leave a half-made tree in staging, so whatever root it had made
  // is discarded and the caller gets null.
  try {
    prefab->build_(builder);
  } catch (const std::exception& e) {
    Debug::LogException("prefab '" + prefab->path() + "' builder: " + e.what());
    if (auto root = builder.root()) engine.Discard(*root);
    return {};
  } catch (...) {
    Debug::LogException("prefab '" + prefab->path() + "' builder: unknown exception");
    if (auto root = builder.root()) engine.Discard(*root);
    return {};
  }
  Ref<GameObject> root = builder.root();
  if (!root) {
    Debug::LogError("prefab '" + prefab->path() + "' built no root");
    return {};
  }
  // Every node remembers the prefab and its path below the root, so that a live copy can be
  // instantiated again.
  std::vector<std::pair<GameObject*, std::string>> stack{{root.get(), std::string()}};
  // For a root with child "Bar" holding "Icon", the stored paths are "", "Bar" and "Bar/Icon". The
  // root's own name is left out because Find searches from the root.
  while (!stack.empty()) {
    auto [go, path] = std::move(stack.back());
    stack.pop_back();
    go->source_ = prefab;
    go->sourcePath_ = path;
    Transform& t = *go->transform_;
    for (int i = 0; i < t.childCount(); ++i) {
      GameObject* child = t.GetChild(i)->gameObject().get();
      stack.emplace_back(child, path.empty() ? child->name() : path + "/" + child->name());
    }
  }
  return root;
}

Ref<GameObject> PrefabAsset::Instantiate(const std::shared_ptr<const PrefabAsset>& prefab) {
  Ref<GameObject> root = Build(prefab);
  if (!root) return {};
  root->SetName(root->name() + "(Clone)");
  // The flag must be set while the tree is still staged; leaving staging first would wake an
  // inactive prefab.
  if (!prefab->options_.active) root->SetActive(false);
  root->transform()->SetParent(nullptr, false);
  return root;
}

// Only the prefab's own content is rebuilt: changes made to like's children or components since
// are not carried over.
Ref<GameObject> PrefabAsset::InstantiateLike(const GameObject& like) {
  if (!like.source_) {
    Debug::LogError("cannot instantiate '" + like.name() + "': it was not built from a prefab");
    return {};
  }
  Ref<GameObject> built = Build(like.source_);
  if (!built) return {};
  Ref<GameObject> part = built;
  if (!like.sourcePath_.empty()) {
    auto t = built->transform()->Find(like.sourcePath_);
    if (!t) {
      Debug::LogError("cannot instantiate '" + like.name() + "': its prefab no longer has '" + like.sourcePath_ + "'");
      EngineState::Get().Discard(*built);
      return {};
    }
    part = t->gameObject();
    // Move the part out of the built tree before discarding the rest, or it would be discarded
    // too.
    part->transform()->SetParent(Ref<Transform>(EngineState::Get().Staging()), false);
    EngineState::Get().Discard(*built);
  }
  part->SetName(like.name() + "(Clone)");
  part->SetTag(like.tag());
  part->SetActive(like.activeSelf());
  Transform& from = *like.transform_;
  Transform& to = *part->transform_;
  to.SetLocalPosition(from.position());
  to.SetLocalRotation(from.rotation());
  to.SetLocalScale(from.localScale());
  to.SetParent(nullptr, false);
  return part;
}

}  // namespace eng
