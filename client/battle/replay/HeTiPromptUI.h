#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Script.h"

class BattlePlayer;
class UILabel;
class UISprite;
class UITexture;
class tk2dAnimatedSprite;

namespace QvGame::Table {
class Tab_Copydetail;
}

// The combined-skill prompt of a stage: both cards' name pictures and portraits, the skill's
// name and a still of its attack clip (frame 24), and the stage's notice; a tap starts the
// march.
class HeTiPromptUI : public eng::Script<HeTiPromptUI> {
 public:
  static constexpr std::string_view OnHeTiPromptUIPressedMessage = "OnHeTiPromptUIPressed";
  // The frame of the attack clip shown as the skill's picture.
  static constexpr int kPictureFrame = 24;

  static void Messages(eng::MessageTable<HeTiPromptUI>& t);

  eng::Ref<UILabel> skillNameLabel;
  eng::Ref<UILabel> noticeLabel;
  eng::Ref<UISprite> leftNameSprite;
  eng::Ref<UITexture> leftPortrait;
  eng::Ref<UISprite> rightNameSprite;
  eng::Ref<UITexture> rightPortrait;
  eng::Ref<tk2dAnimatedSprite> skillPicture;
  eng::Ref<BattlePlayer> battlePlayer;
  const QvGame::Table::Tab_Copydetail* copyDetail = nullptr;
  int32_t stageId = -1;

  void Start() override;

  void Show(int32_t id);
  void OnHeTiPromptUIPressed();

 private:
  void ShowCard(int32_t card, const eng::Ref<UISprite>& nameSprite, const eng::Ref<UITexture>& portrait);
  void ShowSkill(int32_t card);
};
