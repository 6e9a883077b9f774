#pragma once
#include <string>
#include <string_view>

#include "core/roots/BoxManager.h"

// The pop-up box prefabs, one per box kind, registered under the pop-up folder by kind name.
class BoxPrefabs {
 public:
  static constexpr int kStarPlaces = 7;
  // Child names inside a box.
  static constexpr std::string_view kText = "Text";
  static constexpr std::string_view kTitle = "Title";
  static constexpr std::string_view kYes = "Yes";
  static constexpr std::string_view kNo = "No";
  static constexpr std::string_view kSpinner = "Spinner";
  static constexpr std::string_view kInput = "Input";
  static constexpr std::string_view kShop = "Shop";
  static constexpr std::string_view kUpdate = "Update";
  static constexpr std::string_view kSell = "Sell";

  static std::string PathOf(BoxManager::MessageType type);
  static void Register();
};
