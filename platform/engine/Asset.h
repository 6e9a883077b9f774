#pragma once
#include <string>

namespace eng {

// Something Resources::Load can answer: a prefab, a text asset, a texture, an atlas...
class Asset {
 public:
  Asset() = default;
  explicit Asset(std::string name) : name_(std::move(name)) {}
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;
  virtual ~Asset() = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace eng
