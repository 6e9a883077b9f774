#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Script.h"

class BattlePlayer;
class UILabel;
class UITexture;

// The stage prompt before (front) or after (back) a stage: the leader's picture and name
// and the stage's text; a tap anywhere closes it.
class CopyPromptUI : public eng::Script<CopyPromptUI> {
 public:
  static constexpr std::string_view OnScreenTouchedMessage = "OnScreenTouched";

  static void Messages(eng::MessageTable<CopyPromptUI>& t);

  eng::Ref<UILabel> nameLabel;
  eng::Ref<UILabel> textLabel;
  eng::Ref<UITexture> portrait;
  eng::Ref<BattlePlayer> battlePlayer;
  bool isFront = false;

  void Start() override;

  // Shows the prompt of the stage with the card's picture and name, and marks it seen for
  // this account and stage.
  void Show(int32_t id, bool front, int32_t card);
  void OnScreenTouched();
};
