#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Transform.h"

class UILabel;
class UISprite;

namespace Games::LogicObject {
class PVPPlayerInfo;
}

// The ranked-fight screen, window 38 of the main scene: the player's own standing (rank, the
// score of that rank, fights left, team fight value, leader card) and the opponents the server
// offers, each with a challenge button where the challenge rule allows one. Every opening asks
// for a fresh list and sets Obj_MyselfPlayer::isPVPMode; the screen stays empty until it
// arrives. Choosing an opponent opens the pre-battle screen in ranked mode, unless no fight is
// left (pop-up 112) or the team is over its cost limit (pop-up 55). The opponent items are
// pooled and go back to the pool on every closing.
class PVPController : public eng::Script<PVPController> {
 public:
  // The pooled widget of one opponent, and its parts.
  static constexpr std::string_view kItemWidgetName = "PvpItem";
  static constexpr std::string_view ItemNameChild = "Name";
  static constexpr std::string_view ItemFightChild = "Fight";
  static constexpr std::string_view ItemLevelChild = "Level";
  static constexpr std::string_view ItemRankChild = "Rank";
  static constexpr std::string_view ItemScoreChild = "Score";
  // The head, its two star sprites and the info button sit under this child.
  static constexpr std::string_view ItemPictureChild = "Picture";
  static constexpr std::string_view HeadChild = "Head";
  static constexpr std::string_view FrameChild = "Frame";
  static constexpr std::string_view Frame2Child = "Frame2";
  static constexpr std::string_view ItemInfoButtonChild = "InfoButton";
  static constexpr std::string_view ItemChallengeButtonChild = "ChallengeButton";
  // Parts of the window.
  static constexpr std::string_view GridChild = "Grid";
  static constexpr std::string_view ScrollBarChild = "ScrollBar";
  static constexpr std::string_view HeroInfoPanelChild = "HeroInfo";
  static constexpr std::string_view LeaderChild = "Leader";
  static constexpr std::string_view RankLabelChild = "Rank";
  static constexpr std::string_view FightValueLabelChild = "FightValue";
  static constexpr std::string_view NameLabelChild = "Name";
  static constexpr std::string_view ScoreLabelChild = "Score";
  static constexpr std::string_view TimesLabelChild = "Times";
  static constexpr std::string_view LeaderLevelLabelChild = "LeaderLevel";
  static constexpr std::string_view HeroInfoButtonChild = "HeroInfoButton";
  static constexpr std::string_view ShopButtonChild = "ShopButton";
  static constexpr std::string_view BackButtonChild = "BackButton";

  static constexpr std::string_view kReturnToMainUI = "ReturnToMainUI";
  static constexpr std::string_view kOnShowScoreShop = "OnShowScoreShop";

  static constexpr int32_t kNoFightsLeftPopup = 112;
  static constexpr int32_t kTeamOverCostPopup = 55;
  // From this rank on, the top ten cannot be challenged; above it, at most five places up.
  static constexpr int32_t kFarRank = 16;
  static constexpr int32_t kTopRanks = 10;
  static constexpr int32_t kReach = 5;

  static void Messages(eng::MessageTable<PVPController>& t);

  eng::Ref<eng::GameObject> grid;
  eng::Ref<eng::GameObject> uiRoot;
  std::vector<eng::Ref<eng::GameObject>> items;
  std::string itemWidgetName = std::string(kItemWidgetName);
  eng::Ref<eng::Transform> selfTransform;
  eng::Ref<eng::GameObject> heroInfoPanel;
  eng::Ref<eng::GameObject> shopButton;
  eng::Ref<UISprite> leaderHeadSprite;
  eng::Ref<UILabel> rankLabel;
  eng::Ref<UILabel> fightValueLabel;
  eng::Ref<UILabel> nameLabel;
  eng::Ref<UILabel> scoreLabel;
  eng::Ref<UILabel> timesLabel;
  eng::Ref<UILabel> leaderLevelLabel;

  // Whether own rank `ownRank` may challenge rank `rank`.
  static bool CanChallenge(int32_t ownRank, int32_t rank);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SendGetPvPPlayerList();
  void RecallGetListFun(bool ok);
  void FreshheroInfo();
  // The score of holding the rank (the first PvpScore band by id that covers it), else 0.
  static int32_t GetOccupyScoreByRank(int32_t rank);
  // Whether the player's score buys anything in the ranked shop.
  static bool IsCanGetPvPShopItem();
  void ShowHeroCardInfo(eng::Ref<eng::GameObject> button);
  void ShowCardInfo(eng::Ref<eng::GameObject> button);
  void OnSelectPvPItem(eng::Ref<eng::GameObject> button);
  void ReturnToMainUI();
  void OnShowScoreShop();

 private:
  void ShowItem(const Games::LogicObject::PVPPlayerInfo& entry);
};
