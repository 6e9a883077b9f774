#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/MessageTable.h"
#include "engine/Script.h"

// Moves a portrait out and back once when it starts, as a lunge: a ping-pong move that is
// stopped at its second end.
class PortraitAttack : public eng::Script<PortraitAttack> {
 public:
  static constexpr std::string_view MoveAddOverMessage = "MoveAddOver";
  static constexpr float kTime = 0.4f;
  static constexpr float kOffsetX = 0.3f;

  eng::Ref<eng::GameObject> target;

  static void Messages(eng::MessageTable<PortraitAttack>& t);

  void Start() override;
  // The move's completion at each end; the second one (back home) stops it.
  void MoveAddOver(eng::Ref<eng::GameObject> moved);

  int completions() const { return completions_; }

 private:
  int completions_ = 0;
};
