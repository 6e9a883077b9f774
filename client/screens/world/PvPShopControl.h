#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"

// The ranked-fight shop, window 37 of the main scene: every PvpShop row with its price in
// ranked-fight score, green and buyable when the player's score covers it, red and inert when
// not. The server deducts the score; the window redraws from the score the reply brings.
class PvPShopControl : public eng::Script<PvPShopControl> {
 public:
  static constexpr std::string_view kItemPrefabName = "PvPShopItem";
  // The item's children.
  static constexpr std::string_view PriceChild = "Price";
  static constexpr std::string_view PriceCaptionChild = "PriceCaption";
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view DescriptionChild = "Description";
  static constexpr std::string_view IconChild = "Icon";
  static constexpr std::string_view BuyButtonChild = "BuyButton";
  // The window's children.
  static constexpr std::string_view ScoreLabelChild = "ScoreLabel";
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view FreshButtonChild = "FreshButton";
  static constexpr std::string_view BackButtonChild = "BackButton";
  // Messages the window's buttons send.
  static constexpr std::string_view kFreshScore = "FreshScore";
  static constexpr std::string_view kReturnToPvP = "ReturnToPvP";
  // The icons: rows of the marked type take the first.
  static constexpr std::string_view kMarkedIcon = "pvpshop_item";
  static constexpr std::string_view kOtherIcon = "pvpshop_card";
  static constexpr int32_t kMarkedType = 1;
  // The pop-ups after buying rows 1 to 4.
  static constexpr int32_t kFirstBoughtPopup = 113;
  static constexpr int32_t kPopupRows = 4;

  eng::Ref<UILabel> scoreLabel;
  eng::Ref<eng::GameObject> grid;
  std::vector<eng::Ref<eng::GameObject>> items;
  eng::Ref<eng::GameObject> sceneRoot;
  int32_t markedType = kMarkedType;
  int32_t selectedItem = 0;

  static void Messages(eng::MessageTable<PvPShopControl>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void FreshScore();
  void FreshScoreRet(bool ok);
  void ClearItem();
  void ShowPvPShopItem();
  void OnSelectPvPItem(eng::Ref<eng::GameObject> button);
  void BuyPvPItemRet(bool ok);
  void ReturnToPvP();
};
