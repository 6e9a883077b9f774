#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"
#include "engine/Ref.h"

namespace eng {

class GameObject;
class PrefabBuilder;

struct PrefabOptions {
  bool active = true;  // the root's stored active flag
};

// A prefab: a named builder of an object tree.
class PrefabAsset : public Asset {
 public:
  using Builder = std::function<void(PrefabBuilder&)>;
  PrefabAsset(std::string path, Builder build, PrefabOptions options);

  const std::string& path() const { return name(); }
  const PrefabOptions& options() const { return options_; }

  // Builds the tree out of sight, then places its root in the scene, which wakes it when
  // the stored flag is active. Null (logged) when the builder fails or makes no root.
  static Ref<GameObject> Instantiate(const std::shared_ptr<const PrefabAsset>& prefab);
  // Builds again the part of the prefab that `like` was built as, and gives it like's
  // placement and active flag.
  static Ref<GameObject> InstantiateLike(const GameObject& like);

 private:
  static Ref<GameObject> Build(const std::shared_ptr<const PrefabAsset>& prefab);
  Builder build_;
  PrefabOptions options_;
};

}  // namespace eng
