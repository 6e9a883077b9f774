#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Script.h"

class LoginLogic;
class UILabel;
class UISprite;
class UITexture;

// Login window 2: the chosen starting card's details, with start and skip. Either creates the
// player with that card; starting then goes to step 101, skipping reports step 901 and the
// server's acknowledgement sets 900 before the main scene loads. A template without Card or
// Appearance row shows nothing (error log). The choice is sent once: a second press while it is
// in flight does nothing, and a choice that failed may be made again.
class CardShowController : public eng::Script<CardShowController> {
 public:
  static constexpr std::string_view kNameChild = "Name";
  static constexpr std::string_view kAttackChild = "Attack";
  static constexpr std::string_view kHpChild = "Hp";
  static constexpr std::string_view kPictureChild = "Picture";
  static constexpr std::string_view kSkillNamePrefix = "Skills/Name";
  static constexpr std::string_view kSkillDescriptionPrefix = "Skills/Describe";
  static constexpr std::string_view kLeaderNameChild = "Leader/Name";
  static constexpr std::string_view kLeaderNoteChild = "Leader/Note";
  static constexpr std::string_view kElementChild = "Element";
  static constexpr std::string_view kStarsChild = "Stars";
  static constexpr std::string_view kLeadershipChild = "Leadership";
  static constexpr std::string_view kLevelChild = "Level";
  static constexpr std::string_view kConfirmButtonChild = "ConfirmButton";
  static constexpr std::string_view kStartButtonChild = "StartButton";
  static constexpr std::string_view kSkipButtonChild = "SkipButton";
  static constexpr std::string_view kBackButtonChild = "BackButton";
  static constexpr int32_t kStarPlaces = 7;
  static constexpr std::string_view kFullStarSprite = "star_full";
  static constexpr std::string_view kHighStarSprite = "star_high";
  static constexpr int32_t kConfirmedUsage = 9;
  static constexpr int32_t kBackUsage = 10;

  static void Messages(eng::MessageTable<CardShowController>& t);

  eng::Ref<LoginLogic> loginLogic;
  bool startGuide = false;
  eng::Ref<UILabel> nameLabel;
  eng::Ref<UILabel> attackLabel;
  eng::Ref<UILabel> hpLabel;
  eng::Ref<UITexture> picture;
  std::array<eng::Ref<UILabel>, 3> skillNameLabels;
  std::array<eng::Ref<UILabel>, 3> skillDescribeLabels;
  eng::Ref<UILabel> leaderNameLabel;
  eng::Ref<UILabel> leaderNoteLabel;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<eng::GameObject> starContainer;
  eng::Ref<UILabel> leadershipLabel;
  eng::Ref<UILabel> levelLabel;

  void Start() override;
  void OnEnable() override;
  void OnConfrimSelected();
  void StartGuide(eng::Ref<eng::GameObject> button);
  void SkipGuide(eng::Ref<eng::GameObject> button);
  void OnCreateNewUser(int32_t templateId);
  void OnCreateNewUserDone(bool ok);
  void OnFinishGuideCardChooseDone(bool ok);
  void backToPreviousWindow();

 private:
  void Fill(int32_t templateId);
  // The choice sent and not yet failed, or the player made already.
  bool Busy() const;
  bool created_ = false;
  bool asked_ = false;
};
