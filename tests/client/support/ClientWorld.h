#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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
  // Writes an updated copy of a table where the updater delivers it; it overrides the built-in one,
  // which still answers a row asked for by id that the updated copy lacks.
  void WriteTable(std::string_view baseName, std::string_view content) const;
  // Writes the built-in copy of a table, in a copy of the built-in resources the world reads from
  // then on (removed with the world): for a table that must lack a row in both copies.
  void WriteBuiltInTable(std::string_view baseName, std::string_view content);

  // The open box's controller, or null.
  static eng::Ref<MessageBoxController> OpenBox();
  // Text of a UILabel on the given object, empty when there is none.
  static std::string LabelText(const eng::Ref<eng::GameObject>& holder);
  // Taps the open card preview: true when one was open and the tap closed it.
  bool TapPreviewShut();

  // The main run loop turns once a frame too, as in the client: native answers and pings.
  bool turnRunLoop = false;

  // What the test's partner holds unanswered on purpose (a silent fault, a stalled update): no
  // reply to it is coming, so frames need not wait for one. `messages` counts the game requests
  // it holds.
  struct Held {
    std::function<int32_t()> messages;
    std::function<bool()> update;
  };
  void SetHeldByPartner(Held held) { held_ = std::move(held); }

 protected:
  // The game's transfers (Transfers), but those its partner holds.
  bool TransferInFlight() const override;
  void StepFrame(float dt) override;

 private:
  std::filesystem::path data_;
  bool ownsData_ = true;
  // The world's own copy of the built-in resources, once a test writes one of its tables.
  std::filesystem::path resources_;
  eng::Ref<eng::GameObject> camera_;
  Held held_;
};
