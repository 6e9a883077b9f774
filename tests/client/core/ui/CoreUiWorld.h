#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/test/World.h"

class MessageBoxController;

// A test world with the sample tables, the pop-up prefabs and a main camera. Tables written
// with WriteTable go to the data folder, where they override the sample copy.
class CoreUiWorld : public eng::test::World {
 public:
  CoreUiWorld();
  ~CoreUiWorld();

  void WriteTable(std::string_view baseName, std::string_view content) const;
  eng::Ref<eng::GameObject> camera() const { return camera_; }

  // The open box's controller, or null.
  static eng::Ref<MessageBoxController> OpenBox();
  // Text of a UILabel on the given object, empty when there is none.
  static std::string LabelText(const eng::Ref<eng::GameObject>& holder);

 private:
  std::filesystem::path data_;
  eng::Ref<eng::GameObject> camera_;
};
