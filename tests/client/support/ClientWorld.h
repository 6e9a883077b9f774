#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/test/World.h"

class MessageBoxController;

// The set-up every client test world shares: a clean engine, the repository's built-in resources,
// a data folder, tables read afresh, no player model, the stand-in card shader and placeholder
// picture, and the pop-up and window prefabs. The data folder is a fresh temporary one removed
// with the world, or one the test gives, which is kept and holds the preference store's file.
class ClientWorld : public eng::test::World {
 public:
  explicit ClientWorld(std::filesystem::path dataFolder = {});
  ~ClientWorld();

  const std::filesystem::path& data() const { return data_; }
  // A main camera for pop-up boxes and windows, and the game clock they read; once.
  void AddMainCamera();
  eng::Ref<eng::GameObject> camera() const { return camera_; }
  // Steps frames until the condition holds, each after a short real pause so that a loopback
  // server's threads can answer; false when it still fails after the given game time.
  bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f);
  // Writes an updated copy of a table where the updater delivers it; it overrides the built-in one.
  void WriteTable(std::string_view baseName, std::string_view content) const;

  // The open box's controller, or null.
  static eng::Ref<MessageBoxController> OpenBox();
  // Text of a UILabel on the given object, empty when there is none.
  static std::string LabelText(const eng::Ref<eng::GameObject>& holder);

 private:
  std::filesystem::path data_;
  bool ownsData_ = true;
  eng::Ref<eng::GameObject> camera_;
};
