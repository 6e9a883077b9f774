#pragma once
#include <string_view>

// Builders of the shop (window 4), the ranked-fight shop (window 37) with its row, and the
// currency purchase (window 36) with its product item; WorldPrefabs::Register puts them in place.
class ShopPrefabs {
 public:
  static constexpr std::string_view ShopWindowName = "Shop";
  static constexpr std::string_view PvPShopWindowName = "PvPShop";
  static constexpr std::string_view PurchaseWindowName = "Purchase";

  static void Register();
};
