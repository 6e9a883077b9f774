#pragma once
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"

class BattlePlayer;
class UILabel;

// The top bar of the battle: the drop counters, the round and fight labels by replay
// phase, and in a ranked fight the two names. It sits on the object named TopUIObjectName.
class BattleTopUI : public eng::Script<BattleTopUI> {
 public:
  static constexpr std::string_view TopUIObjectName = "BattleTopUI";
  static constexpr std::string_view TipsRoundText = "Ready";
  static constexpr std::string_view RoundTextPrefix = "Round ";
  static constexpr std::string_view FightTextSuffix = " / 3";
  static constexpr std::string_view PvpNameSeparator = " VS ";

  eng::Ref<eng::GameObject> stageGroup;
  eng::Ref<eng::GameObject> pvpGroup;
  eng::Ref<UILabel> cardCountLabel;
  eng::Ref<UILabel> itemCountLabel;
  eng::Ref<UILabel> moneyCountLabel;
  eng::Ref<UILabel> fightLabel;
  eng::Ref<eng::GameObject> fightCompanion;
  eng::Ref<UILabel> roundLabel;
  eng::Ref<eng::GameObject> roundCompanion;
  eng::Ref<eng::GameObject> frameWidget;
  eng::Ref<UILabel> pvpNamesLabel;
  eng::Ref<BattlePlayer> battlePlayer;
  int32_t cardCount = 0;
  int32_t itemCount = 0;
  // 64-bit: a sum of the drops' 32-bit values.
  int64_t moneyCount = 0;

  void Start() override;
  void Update() override;

  void AddMoney(int32_t n);
  void AddCard(int32_t n);
  void AddItem(int32_t n);

 private:
  void ShowRound(bool shown);
  void ShowFight(bool shown);
  void ShowFrame(bool shown);
  // The phase rows of the stage fight (ranked: without the waiting row).
  void ShowPhase(bool ranked);
};
