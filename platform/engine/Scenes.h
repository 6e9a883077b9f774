#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Scenes by name. A scene is a builder that creates its root objects; everything it creates
// is woken (Awake, OnEnable) only after the builder returns, in creation order.
class Scenes {
 public:
  using Builder = std::function<void()>;
  // A second registration of a name replaces the first.
  static void Register(std::string name, Builder build);
  static bool Has(std::string_view name);
  static const Builder* Find(std::string_view name);
  static void Reset();
};

}  // namespace eng
