#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace eng {

// A shader known by name. Find answers only registered names.
class Shader : public Asset {
 public:
  explicit Shader(std::string name) : Asset(std::move(name)) {}

  static std::shared_ptr<Shader> Register(std::string name);
  static std::shared_ptr<Shader> Find(std::string_view name);
  static void Reset();
};

}  // namespace eng
