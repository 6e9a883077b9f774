#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/CopyType.h"
#include "player/DropBag.h"
#include "player/HeroInfo.h"
#include "player/MailInfo.h"
#include "player/MainCopy.h"
#include "player/Obj_Character.h"
#include "player/SubCopy.h"
#include "player/UserCardItem.h"
#include "player/UserItem.h"

namespace kelgame::message {
class PBUserBaseData;
class PBUserBagData;
class PBUserCopyData;
class SCAskUserData;
class SCLoginRet;
class SCBindAccount;
class SCGMcmds;
class SCClearBattleData;
class SCBattleData;
class SCPVPBattleData;
}  // namespace kelgame::message

class UserFriend;
class AssistFriend;
class UserTask;
class PurchaseInfo;

namespace Games::LogicObject {
class BattleRoundData;
class PVPPlayerInfo;
}  // namespace Games::LogicObject

namespace Games::CharacterLogic {

// The one in-memory model of the logged-in player. Replies are copied into it by its setters;
// screens and the battle read its fields and write the selection fields directly. Main thread
// only. Items that screens keep referring to are shared, so a rebuilt list never leaves a
// screen's reference dangling.
class Obj_MyselfPlayer : public Obj_Character {
 public:
  template <class T>
  using Ptr = std::shared_ptr<T>;
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;
  using UserCardItem = Games::LogicObject::UserCardItem;
  using UserItem = Games::LogicObject::UserItem;
  using MainCopy = Games::LogicObject::MainCopy;
  using SubCopy = Games::LogicObject::SubCopy;
  using HeroInfo = Games::LogicObject::HeroInfo;
  using DropBag = Games::LogicObject::DropBag;
  using CopyType = Games::LogicObject::CopyType;
  using BattleRoundData = Games::LogicObject::BattleRoundData;
  using PVPPlayerInfo = Games::LogicObject::PVPPlayerInfo;

  // The main window object, found by its tag, refills its top bar on this message after a
  // game-master command.
  static constexpr std::string_view MainWindowTag = "MainWindow";
  static constexpr std::string_view RefreshTopBarMessage = "refreshTopBar";

  static constexpr int kTeamSlots = 5;
  static constexpr int kBattlePositions = 6;
  static constexpr int kUpdateMaterialSlots = 6;
  static constexpr int kEvolutionMaterialSlots = 5;

  // The instance, built on first use. Callers never keep it across a ReleaseMe.
  static Obj_MyselfPlayer* GetMe();
  // Forgets the instance; the next GetMe builds a fresh one.
  static void ReleaseMe();

  // Replies (applied one at a time on the main thread by the reply dispatcher).
  void setUserInfo(const kelgame::message::SCAskUserData& data);
  // flag 1 (the end-of-stage reply) also restores the tutorial step.
  void SetUserBaseData(const kelgame::message::PBUserBaseData& base, int32_t flag);
  // A record without cards changes nothing.
  void SetUserBagData(const kelgame::message::PBUserBagData& bag);
  void SetUserCopyData(const kelgame::message::PBUserCopyData& copy);
  void SetLoginData(const kelgame::message::SCLoginRet& login);
  void SetVeloLoginData(const kelgame::message::SCLoginRet& login);
  void SetVeloBindData(const kelgame::message::SCBindAccount& bind);
  void GMCommand(const kelgame::message::SCGMcmds& reply);
  void SetClearBattleData(const kelgame::message::SCClearBattleData& reply);
  // Fight replies, handed to the replay model.
  void SetBattleData(const kelgame::message::SCBattleData& reply);
  void SetPVPBattleData(const kelgame::message::SCPVPBattleData& reply);

  // Bag rebuild.
  void AddCardToBag(const Ptr<UserCardItem>& card);
  template <size_t N>
  static bool CheckIsChoosedMaterialCard(const UserCardItem& card,
                                         const std::array<Ptr<UserCardItem>, N>& chosen) {
    for (const auto& entry : chosen) {
      if (entry && entry->cardGuid == card.cardGuid) return true;
    }
    return false;
  }

  // Stage lists.
  void UpdateCopyList(CopyType type);
  void UpdateCopyState(CopyType type);
  // Negative, zero or positive as a's CopyOrder is below, equal to or above b's; a chapter
  // without a Copy row orders as 0.
  static int32_t SortMainCopy(const MainCopy& a, const MainCopy& b);

  // Formation.
  void LoadbattleArray();
  void SavebattleArray();
  void ClearBattleArraySet();
  bool CheckSetState() const;
  void RefreshBattleArray();
  void RemoveFriendFromBattleArray();
  int32_t GetTeamFightNum() const;
  int32_t GetFightValue() const;

  // Pre-fight snapshot for the result screen.
  void SetBattleBeforeDate();
  // Clears the growth screens' selection (not the level-up card and its materials).
  void ResetCultivateData();
  Ptr<UserCardItem> GetUserCardByGUID(int64_t guid) const;

  Obj_MyselfPlayer();
  Obj_MyselfPlayer(const Obj_MyselfPlayer&) = delete;
  Obj_MyselfPlayer& operator=(const Obj_MyselfPlayer&) = delete;
  ~Obj_MyselfPlayer();

  List<MainCopy> activityMainCopyList;
  List<MainCopy> normalMainCopyList;
  std::array<int64_t, kTeamSlots> teamCards;
  List<UserFriend> friendList;
  Ptr<UserFriend> searchFriend;
  List<AssistFriend> assistFriendList;
  Ptr<AssistFriend> curAssistFriend;
  Ptr<UserFriend> curFriend;
  std::array<int64_t, kBattlePositions> battleArray;
  std::array<int32_t, kBattlePositions> slotDeadState{};
  Ptr<MainCopy> curMainCopy;
  Ptr<SubCopy> curSubCopy;
  Ptr<BattleRoundData> battleRoundData;
  std::string pvpEnemyName;
  std::vector<DropBag> beforeDropList;
  List<UserTask> taskList;
  List<PurchaseInfo> purchaseInfoList;
  List<MailInfo> mailList;
  Ptr<MailInfo> curMail;
  List<HeroInfo> heroInfoList;
  std::vector<int32_t> heroDetailIdList;
  Ptr<UserCardItem> curUpdateCard;
  std::array<Ptr<UserCardItem>, kUpdateMaterialSlots> updateMaterials;
  Ptr<UserCardItem> curEvolutionCard;
  std::array<Ptr<UserCardItem>, kEvolutionMaterialSlots> evolutionMaterials;
  Ptr<UserCardItem> curStrengthenCard;
  Ptr<PVPPlayerInfo> curPvpEnemy;
  std::vector<int32_t> lotteryResultIds;
  std::string uid;
  std::string accountName;
  List<UserItem> itemList;
  List<MainCopy> activityCopys;
  List<SubCopy> normalCopys;
  List<UserCardItem> cardBagList;
  // Absent until the first opponent-list reply.
  std::optional<List<PVPPlayerInfo>> pvpPlayerInfoList;
  bool isVisitor = false;
  int32_t leadership = 0;
  int32_t purchaseDollar = 0;
  int32_t daysAfterFirstLogin = 0;
  int32_t noReadMail = 0;
  int32_t noGetQuest = 0;
  int32_t luckyPoint = 0;
  int32_t giftIsOn = 0;
  int32_t beforeExpMax = 0;
  int32_t beforeLeadership = 0;
  int32_t beforeBagMax = 0;
  int32_t beforeFriendNumMax = 0;
  int32_t beforeExp = 0;
  int32_t beforeLevel = 0;
  int32_t loginType = 0;
  int32_t loginRetCode = 0;
  int64_t loginAccountId = 0;
  int64_t curCardGuid = -1;
  bool returnToSubCopy = false;
  bool isGuideBattle = false;
  int32_t battleArraySetState = 0;
  int32_t assistIndex = -1;
  int32_t battleSpeed = 1;
  CopyType curCopyType = CopyType::Normal;
  int32_t reviveTimes = 0;
  bool isPVPBattle = false;
  int64_t pvpEnemyGuid = -1;
  bool autoForward = false;
  bool curCopyWasCleared = false;
  double freeLotteryCD = -1.0;
  bool bindFromHelp = false;
  int32_t mailIsFull = 0;
  int32_t friendMailIsFull = 0;
  int32_t heroDetailIndex = -1;
  int32_t heroDetailSource = 0;
  int32_t selectHeroMode = 0;
  bool selectHeroFlag = true;
  bool keepBagPage = false;
  int32_t changeNameResult = 0;
  bool isPVPMode = false;
  int32_t pvpRank = 0;
  int32_t pvpTimes = 0;
  int64_t pvpScore = 0;
  int64_t accountID = 0;
  int32_t mail = 0;
  int32_t level = 0;
  int32_t exp = 0;
  int32_t money = 0;
  int32_t dollar = 0;
  int32_t fpoint = 0;
  int32_t power = 0;
  int32_t bagMax = 0;
  int32_t friendNumMax = 0;

 private:
  void InitState();

  static std::unique_ptr<Obj_MyselfPlayer> instance_;
};

}  // namespace Games::CharacterLogic
