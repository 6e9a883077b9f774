#pragma once
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector3.h"

// The result panel's win and lose banners.
class BattleResult : public eng::Script<BattleResult> {
 public:
  static constexpr eng::Vector3 kWinBannerPosition{21, 0, 0};
  static constexpr eng::Vector3 kLoseBannerPosition{25, 0, 0};

  eng::Ref<eng::GameObject> loseBanner;
  eng::Ref<eng::GameObject> winBanner;

  // Places both banners and shows the one of the outcome.
  void ShowResult(bool win);
};
