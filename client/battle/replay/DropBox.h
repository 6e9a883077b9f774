#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

// A card or item pickup: when its clip ends it counts one on the top bar and goes away
// kRemoveDelay seconds later.
class DropBox : public eng::Script<DropBox> {
 public:
  static constexpr std::string_view OnDropCardAnimFinishMessage = "OnDropCardAnimFinish";
  static constexpr std::string_view OnDropItemAnimFinishMessage = "OnDropItemAnimFinish";
  static constexpr float kRemoveDelay = 0.1f;
  // The drop types the trace reports them under (the model's DropBag types).
  static constexpr int32_t kCardDropType = 2;
  static constexpr int32_t kItemDropType = 3;

  static void Messages(eng::MessageTable<DropBox>& t);

  // The top bar's object.
  eng::Ref<eng::GameObject> topUI;

  void Start() override;
  void OnDropCardAnimFinish();
  void OnDropItemAnimFinish();
};
