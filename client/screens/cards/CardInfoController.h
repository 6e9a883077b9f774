#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

class MainUILogic;
class MainController;

// The card detail pop-up over the current window: everything about the owned card
// Obj_MyselfPlayer::curCardGuid, and its protection switch. One pop-up at a time: a second
// ShowCardInfo while one is open does nothing. Closing it tells callerObject (the window that
// opened it, when set) to refresh its row by ChangeProtectedState and shows the window below
// again on the page it was on. A guid of -1 or one not in the bag leaves the pop-up unfilled.
class CardInfoController : public eng::Script<CardInfoController> {
 public:
  // The pop-up's prefab, loaded as a window outside the scene's window indexes.
  static constexpr std::string_view kPrefabName = "CardInfoBox";
  static constexpr float kPopupZ = -200.0f;

  static constexpr std::string_view BodyChild = "Body";
  static constexpr std::string_view ElementChild = "Element";
  static constexpr std::string_view FrameChild = "Frame";
  static constexpr std::string_view StarsChild = "Stars";
  static constexpr std::string_view kStarPrefix = "Star";
  static constexpr std::string_view ProtectIconChild = "ProtectIcon";
  static constexpr std::array<std::string_view, 6> RoundChildren{"Round0", "Round1", "Round2",
                                                                 "Round3", "Round4", "Round5"};
  static constexpr std::string_view NameChild = "Name";
  static constexpr std::string_view LevelChild = "Level";
  static constexpr std::string_view LeaderChild = "Leader";
  static constexpr std::string_view HpBaseChild = "HpBase";
  static constexpr std::string_view HpAddChild = "HpAdd";
  static constexpr std::string_view AttackBaseChild = "AttackBase";
  static constexpr std::string_view AttackAddChild = "AttackAdd";
  static constexpr std::string_view EvolveChild = "Evolve";
  static constexpr std::string_view DropChild = "Drop";
  static constexpr std::string_view SkillExtraChild = "SkillExtra";
  static constexpr std::string_view VolNameChild = "VolName";
  static constexpr std::string_view VolDescChild = "VolDesc";
  static constexpr std::string_view CommNameChild = "CommName";
  static constexpr std::string_view CommDescChild = "CommDesc";
  static constexpr std::string_view LeaderNameChild = "LeaderName";
  static constexpr std::string_view LeaderDescChild = "LeaderDesc";
  static constexpr std::string_view CombNameChild = "CombName";
  static constexpr std::string_view CombDescChild = "CombDesc";
  static constexpr std::string_view ProtectButtonChild = "ProtectButton";
  static constexpr std::string_view CloseButtonChild = "CloseButton";
  // Messages the pop-up's buttons send.
  static constexpr std::string_view kProtectCard = "protectCard";
  static constexpr std::string_view kBackToPreviousWindow = "backToPreviousWindow";

  static constexpr std::string_view kFilledStar = "star_full";
  static constexpr std::string_view kEmptyStar = "star_empty";
  static constexpr std::string_view kProtectedSprite = "protect_on";
  static constexpr std::string_view kUnprotectedSprite = "protect_off";
  static constexpr char kSeparator = '/';
  static constexpr std::string_view kSkillLevelSeparator = " Lv.";
  static constexpr std::string_view kPlaceholder = "-";
  static constexpr std::string_view kPlus = "+";
  static constexpr std::string_view kCanEvolve = "Can evolve";
  static constexpr std::string_view kCannotEvolve = "Final form";
  // Stored as the whole protected list when no card is protected; no card has id 0.
  static constexpr std::string_view kNoneProtected = "0";

  // The window that opened the pop-up; may be absent.
  static eng::Ref<eng::GameObject> callerObject;
  static bool shown();

  eng::Ref<MainUILogic> mainUILogic;
  eng::Ref<MainController> mainController;
  // Card id to its decimal text, in bag order: the protected list being rebuilt.
  std::vector<std::pair<int64_t, std::string>> protectedIds;

  eng::Ref<UITexture> bodyTexture;
  eng::Ref<UISprite> elementSprite;
  eng::Ref<UISprite> frameSprite;
  eng::Ref<eng::GameObject> starRow;
  eng::Ref<UISprite> protectIcon;
  std::array<eng::Ref<eng::GameObject>, 6> roundIndicators;
  eng::Ref<UILabel> nameLabel, levelLabel, leaderLabel, hpBaseLabel, hpAddLabel, attackBaseLabel, attackAddLabel;
  eng::Ref<UILabel> evolveLabel, dropLabel, skillExtraLabel;
  eng::Ref<UILabel> volNameLabel, volDescLabel, commNameLabel, commDescLabel;
  eng::Ref<UILabel> leaderNameLabel, leaderDescLabel, combNameLabel, combDescLabel;

  static void Messages(eng::MessageTable<CardInfoController>& t);

  static void ShowCardInfo();

  void OnEnable() override;
  void OnDestroy() override;

  void FreshCardInfo(int64_t guid);
  void ShowRoundNum(int32_t round);
  void protectCard();
  void backToPreviousWindow();

 private:
  void ShowProtect(bool isProtected);
  bool lookedUp_ = false;
};
