#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Script.h"

class MainUILogic;

// The defeat window, window 35 of the main scene: links to the card level-up, evolution and
// strengthen screens, the diamond lottery and the stage list. Each growth link counts its usage
// (evolution always, level-up and strengthen only outside the tutorial). Leaving the window
// shows the main screen's bottom bar.
class BattleFailController : public eng::Script<BattleFailController> {
 public:
  static constexpr std::string_view UpdateButtonChild = "UpdateButton";
  static constexpr std::string_view EvolutionButtonChild = "EvolutionButton";
  static constexpr std::string_view StrengthenButtonChild = "StrengthenButton";
  static constexpr std::string_view LotteryButtonChild = "LotteryButton";
  static constexpr std::string_view StagesButtonChild = "StagesButton";
  // Messages the buttons send.
  static constexpr std::string_view konUpdateWindow = "onUpdateWindow";
  static constexpr std::string_view konEvolutionWindow = "onEvolutionWindow";
  static constexpr std::string_view kOnCardStrengthenWindow = "OnCardStrengthenWindow";
  static constexpr std::string_view kOnDiamondLotteryWindow = "OnDiamondLotteryWindow";
  static constexpr std::string_view kReturnToCopyWindow = "ReturnToCopyWindow";
  // Usage ids of the links.
  static constexpr int32_t kUpdateUsage = 45;
  static constexpr int32_t kEvolutionUsage = 46;
  static constexpr int32_t kStrengthenUsage = 48;

  eng::Ref<MainUILogic> mainUILogic;

  static void Messages(eng::MessageTable<BattleFailController>& t);

  void Start() override;
  void Update() override {}
  void OnDisable() override;

  void onUpdateWindow();
  void onEvolutionWindow();
  void OnCardStrengthenWindow();
  void OnDiamondLotteryWindow();
  void ReturnToCopyWindow();

 private:
  // The root, found again when the one found on Start is gone; logs when there is none.
  eng::Ref<MainUILogic> Root();
};
