#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class UILabel;
class UISprite;

// The pre-battle screen, window 26 of the main scene and the last stop before every fight: the
// six formation positions with each card's picture, level and stars, the leader's skill and,
// in a stage fight, the assist card's leader skill; its start button asks for the fight and
// the reply loads the battle scene. Obj_MyselfPlayer::isPVPMode tells a ranked fight (against
// curPvpEnemy) from a stage fight (curSubCopy, with curAssistFriend). The positions are dragged
// by their UIDragController.
//
// Leaving by any other way than the fight drops the assist card from the formation in memory
// (not from the saved formation). Start without a chosen stage, or ranked without an opponent,
// writes an error line and sends nothing; a press while a request is in flight waits its turn in
// the sender. A refused or unanswered fight leaves the window as it is.
class BattleBeforeController : public eng::Script<BattleBeforeController> {
 public:
  // The positions are named by this nine-character prefix and their digit.
  static constexpr std::string_view kPositionPrefix = "Position_";
  static constexpr std::array<std::string_view, 6> PositionChildren{"Position_0", "Position_1", "Position_2",
                                                                    "Position_3", "Position_4", "Position_5"};
  // Parts of a position.
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view StarsChild = "Stars";
  static constexpr std::array<std::string_view, 7> StarChildren{"Star1", "Star2", "Star3", "Star4",
                                                                "Star5", "Star6", "Star7"};
  // Parts of the window.
  static constexpr std::string_view LeaderSkillChild = "LeaderSkill";
  static constexpr std::string_view AssistPanelChild = "AssistPanel";
  static constexpr std::string_view AssistSkillChild = "AssistSkill";
  static constexpr std::string_view StartButtonChild = "StartButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  static constexpr std::string_view GuideRowChild = "GuideRow";
  static constexpr std::string_view TeamBG2Child = "TeamBG2";
  static constexpr std::string_view TeamBG5Child = "TeamBG5";
  // Shown for a card without a leader skill.
  static constexpr std::string_view kNoSkillText = "-";

  // Messages the buttons send.
  static constexpr std::string_view kOnStartBattle = "OnStartBattle";
  static constexpr std::string_view kbackToPreviousWindow = "backToPreviousWindow";
  static constexpr std::string_view kFreshUI = "FreshUI";

  static void Messages(eng::MessageTable<BattleBeforeController>& t);

  std::array<eng::Ref<eng::GameObject>, 6> slotObjects;
  eng::Ref<eng::GameObject> uiRoot;
  eng::Ref<UILabel> leaderSkillLabel;
  eng::Ref<UILabel> assistSkillLabel;
  eng::Ref<UISprite> assistSkillPanel;
  bool keepAssistOnDisable = false;

  void OnEnable() override;
  void OnDisable() override;

  // Refits the formation to the team (Obj_MyselfPlayer::RefreshBattleArray) and redraws.
  void FreshUI();
  // One position: hidden unless the card is owned or is the assist card.
  void FreshIcon(const eng::Ref<eng::GameObject>& slot, int64_t guid);
  void OnStartBattle();
  void OnAskBattleDataRet(bool ok);
  void backToPreviousWindow();
  // The tutorial's fix-up: with position 1 empty, the card at 4 moves to 1 and is saved.
  void GuideBattleArray();

  // Tutorial anchors.
  eng::Ref<eng::GameObject> getGuideItem() const;
  eng::Ref<eng::GameObject> getGuideCard() const;
  eng::Ref<eng::GameObject> getGuideRowPosition() const;
  eng::Ref<eng::GameObject> getTeamBG2Position() const;
  eng::Ref<eng::GameObject> getTeamBG5Position() const;

 private:
  eng::Ref<eng::GameObject> Child(std::string_view name) const;
  // The leader-skill text of a card template: its Leaderskill row's Note, or kNoSkillText for
  // a template without one (false then).
  static bool SkillText(int32_t templateId, std::string& text);
};
