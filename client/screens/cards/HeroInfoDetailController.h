#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

class MainUILogic;
class MainController;

// The handbook's detail page, window 23 of the main scene: one card template at level one
// (picture, element, name, hit points, attack, cost, skills, evolution, where it drops), over
// the hidden bars. In handbook mode (heroDetailSource 0) it shows heroDetailIndex; in
// battle-result mode it pages through heroDetailIdList and continues to the after-battle friend
// screen. A template without its Card or Appearance row fills nothing; a skill the template
// lacks leaves that skill's labels as they were.
class HeroInfoDetailController : public eng::Script<HeroInfoDetailController> {
 public:
  static constexpr std::string_view BattlePanelChild = "BattlePanel";
  static constexpr std::string_view PrevButtonChild = "PrevButton";
  static constexpr std::string_view NextButtonChild = "NextButton";
  static constexpr std::string_view ContinueButtonChild = "ContinueButton";
  static constexpr std::string_view HandbookPanelChild = "HandbookPanel";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view CounterPanelChild = "CounterPanel";
  static constexpr std::string_view PositionLabelChild = "Position";
  static constexpr std::string_view CountLabelChild = "Count";
  static constexpr std::string_view BodyChild = "Body";
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view LeaderChild = "Leader";
  static constexpr std::string_view HpChild = "Hp";
  static constexpr std::string_view AttackChild = "Attack";
  static constexpr std::string_view EvolveChild = "Evolve";
  static constexpr std::string_view DropChild = "Drop";
  // Skill labels in the order SkillComm, SkillVol, SkillLeader, SkillComb.
  static constexpr std::array<std::string_view, 4> SkillNameChildren{"CommName", "VolName", "LeaderName", "CombName"};
  static constexpr std::array<std::string_view, 4> SkillDescChildren{"CommDesc", "VolDesc", "LeaderDesc", "CombDesc"};
  // Messages the page's buttons send.
  static constexpr std::string_view kFrontHero = "FrontHero";
  static constexpr std::string_view kNextHero = "NextHero";
  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kToAddFriendWindow = "ToAddFriendWindow";
  static constexpr std::string_view kNoEvolve = "Final form";
  static constexpr std::string_view kEvolves = "Can evolve";
  static constexpr int32_t kHandbookSource = 0;

  eng::Ref<MainUILogic> mainUILogic;
  eng::Ref<MainController> mainController;
  eng::Ref<eng::GameObject> battlePanel;
  eng::Ref<eng::GameObject> handbookPanel;
  eng::Ref<eng::GameObject> counterPanel;
  eng::Ref<UITexture> bodyTexture;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<UILabel> nameLabel, leaderLabel, hpLabel, attackLabel, evolveLabel, dropLabel;
  std::array<eng::Ref<UILabel>, 4> skillNameLabels;
  std::array<eng::Ref<UILabel>, 4> skillDescLabels;
  int32_t index = 0;

  static void Messages(eng::MessageTable<HeroInfoDetailController>& t);

  void OnEnable() override;
  void OnDisable() override;

  void FreshCardInfo(int32_t templateId);
  void FrontHero();
  void NextHero();
  void backToPreviousWindow();
  void ToAddFriendWindow();

 private:
  void SetButton(std::string_view child, bool enabled) const;
  void SetCounter(int32_t position, int32_t count) const;
};
