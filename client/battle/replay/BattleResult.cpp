/*
 * Shows the banner of the outcome and hides the other, skipping a banner that is not set.
 */
#include "battle/replay/BattleResult.h"

#include "engine/Transform.h"

void BattleResult::ShowResult(bool win) {
  if (winBanner) {
    winBanner->transform()->SetLocalPosition(kWinBannerPosition);
    winBanner->SetActive(win);
  }
  if (loseBanner) {
    loseBanner->transform()->SetLocalPosition(kLoseBannerPosition);
    loseBanner->SetActive(!win);
  }
}
