#pragma once
#include <string_view>

// The battle's widget prefabs, by resource path: the two prompts, the three pickups, the
// damage and heal numbers, the round banners, the result panel and the top bar. Each clip
// of a pickup, banner or number ends with the event its component removes it on.
class BattleHudPrefabs {
 public:
  static constexpr std::string_view CopyPromptPath = "Battle/CopyPrompt";
  static constexpr std::string_view HeTiPromptPath = "Battle/HeTiPrompt";
  static constexpr std::string_view DropCardPath = "Battle/DropCard";
  static constexpr std::string_view DropItemPath = "Battle/DropItem";
  static constexpr std::string_view DropMoneyPath = "Battle/DropMoney";
  static constexpr std::string_view DamageNumberPath = "Battle/DamageNumber";
  static constexpr std::string_view HealNumberPath = "Battle/HealNumber";
  // Banners of fights 1, 2, 3 and of a ranked fight.
  static constexpr std::string_view RoundTipPaths[4] = {"Battle/RoundTip1", "Battle/RoundTip2", "Battle/RoundTip3",
                                                        "Battle/RoundTipPvp"};
  static constexpr std::string_view ResultPanelPath = "Battle/ResultPanel";
  static constexpr std::string_view TopUIPath = "Battle/TopUI";

  // Child names the tests and the scene address.
  static constexpr std::string_view WinBannerName = "Win";
  static constexpr std::string_view LoseBannerName = "Lose";

  // Registers every path once (a second call after the first keeps the first).
  static void Register();
};
