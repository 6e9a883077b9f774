#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FightRule.h"
#include "player/CopyType.h"
#include "player/DropBag.h"
#include "player/HeroInfo.h"
#include "player/ItemType.h"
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
class SCFriendsList;
class SCSearchFriend;
class SCGetRandomAssistanceList;
class SCGiveFriendPower;
class SCGetFriendPower;
class SCADDFriend;
class SCDeleteFriend;
class SCTaskList;
class SCFinishTask;
class SCProductList;
class SC30038;
class SC30040;
class SCPPProductList;
class ProductInfo;
class SCMailList;
class SCMailSystem;
class SCAskPVPList;
class SCPVPShopRet;
class SCCardCombiningRet;
class SCCardEvolveRet;
class SCCardStrengthenRet;
class SCSellCard;
class SCGambleRet;
class SCRandomCardFree;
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
  using ItemType = Games::LogicObject::ItemType;

  // The main window object, found by its tag, refills its top bar on this message after a
  // game-master command or collected stamina.
  static constexpr std::string_view MainWindowTag = "MainWindow";
  static constexpr std::string_view RefreshTopBarMessage = "refreshTopBar";

  static constexpr int kTeamSlots = base::FightRule::kTeamSlots;
  static constexpr int kBattlePositions = base::FightRule::kPositions;
  static constexpr int kUpdateMaterialSlots = 6;
  static constexpr int kEvolutionMaterialSlots = 5;
  // Shown when the server answers a friend request with state 2 or 3.
  static constexpr int32_t kAddFriendPopup = 147;
  // The handbook state that ChangeHeroInfoState reports as newly reached.
  static constexpr int32_t kHeroOwnedState = 2;

  // The instance, built on first use. Callers never keep it across a ReleaseMe.
  static Obj_MyselfPlayer* GetMe();
  // Forgets the instance; the next GetMe builds a fresh one.
  static void ReleaseMe();

  // Replies (applied one at a time on the main thread by the reply dispatcher). A reply that
  // should carry a base record and lacks it keeps the player's base data, with an error line.
  // A user data without its base record keeps the base data the model has; before the model has
  // any, it cannot be applied and throws, changing nothing.
  void setUserInfo(const kelgame::message::SCAskUserData& data);
  // flag 1 (the end-of-stage reply) also restores the tutorial step.
  void SetUserBaseData(const kelgame::message::PBUserBaseData& base, int32_t flag);
  // The reply's base record, when it has one; without one the player's base data is left as it
  // was, with an error line naming the reply (copied, the empty record would read name, level and
  // money 0).
  // A bag the reply carries is checked first (CheckCardLevels), so that a reply whose bag cannot
  // be applied changes nothing.
  template <class Reply>
  void ApplyBaseRecord(const Reply& reply, std::string_view name) {
    if constexpr (requires { reply.BagData(); }) CheckCardLevels(reply.BagData());
    ApplyBaseRecord(reply.HasBaseData() ? &reply.BaseData() : nullptr, name);
  }
  void ApplyBaseRecord(const kelgame::message::PBUserBaseData* base, std::string_view name);
  // A record without cards changes nothing. One that CheckCardLevels refuses throws, changing
  // nothing.
  void SetUserBagData(const kelgame::message::PBUserBagData& bag);
  // A card's level lies in its range (the reader holds it there) and at most at its template's
  // MaxLevel: a bag with a card past it throws std::runtime_error naming the card, so that its
  // reply cannot be read and no screen prices or shows a level the card cannot have. A card
  // without its Card row is let through (it is kept without its star).
  static void CheckCardLevels(const kelgame::message::PBUserBagData& bag);
  void SetUserCopyData(const kelgame::message::PBUserCopyData& copy);
  // The error line of a reply that lacks the copy record it should carry (its Has flag clear):
  // the stage progress is left as it was.
  static void LogMissingCopyRecord(std::string_view reply);
  // Also the tutorial step, unless its overlay runs: a finished step outside the tutorial's
  // table (the skip among them) is taken as the finished tutorial.
  void SetLoginData(const kelgame::message::SCLoginRet& login);
  void SetVeloLoginData(const kelgame::message::SCLoginRet& login);
  void SetVeloBindData(const kelgame::message::SCBindAccount& bind);
  void GMCommand(const kelgame::message::SCGMcmds& reply);
  void SetClearBattleData(const kelgame::message::SCClearBattleData& reply);
  // Fight replies, handed to the replay model.
  void SetBattleData(const kelgame::message::SCBattleData& reply);
  void SetPVPBattleData(const kelgame::message::SCPVPBattleData& reply);

  // Lists and results. Each rebuilt list holds new records; a record a screen still holds
  // (curFriend, searchFriend, curMail, curAssistFriend, curPvpEnemy) keeps its old values.
  // friendsNum is passed and not used.
  void setFriendsData(const kelgame::message::SCFriendsList& reply, int32_t friendsNum, int32_t friendsMax);
  // An absent Friend_info gives a friend with guid 0 and an empty name.
  void setSearchResult(const kelgame::message::SCSearchFriend& reply);
  void setAssistanceList(const kelgame::message::SCGetRandomAssistanceList& reply);
  void giveFriendPower(const kelgame::message::SCGiveFriendPower& reply);
  // Also sends RefreshTopBarMessage to the object tagged MainWindowTag, when there is one.
  void getFriendPower(const kelgame::message::SCGetFriendPower& reply);
  // States 2 and 3 show kAddFriendPopup; the model is not changed.
  void addFriend(const kelgame::message::SCADDFriend& reply);
  void deleteFriend(const kelgame::message::SCDeleteFriend& reply);
  // Claimable tasks first, the last received at the front; a task without a Quest row is
  // dropped.
  void setTaskData(const kelgame::message::SCTaskList& reply);
  // The base record, then the bag record when it holds a card or an item.
  void setFinishTask(const kelgame::message::SCFinishTask& reply);
  // A product whose price PurchaseInfo::PriceOf cannot read is skipped with an error line.
  void setPurchaseInfoData(const kelgame::message::SCProductList& reply);
  void setPurchaseInfoData(const kelgame::message::SC30038& reply);
  void setPurchaseInfoData(const kelgame::message::SC30040& reply);
  void setPurchaseInfoData(const kelgame::message::SCPPProductList& reply);
  // Friend requests first, the last received at the front.
  void setMailList(const kelgame::message::SCMailList& reply);
  // As setFinishTask.
  void receiveGoods(const kelgame::message::SCMailSystem& reply);
  void SetPVPPlayerInfoData(const kelgame::message::SCAskPVPList& reply);
  void SetPvPShopBuyRetData(const kelgame::message::SCPVPShopRet& reply);
  // A result other than 1 changes nothing. Evolution applies the bag record before the base
  // record; level-up and training the base record first.
  void SetCardCombingData(const kelgame::message::SCCardCombiningRet& reply);
  void SetCardEvolutionData(const kelgame::message::SCCardEvolveRet& reply);
  void SetCardStrengthenData(const kelgame::message::SCCardStrengthenRet& reply);
  // Removes one owned card per GUID named, then sets money; the team, the formation and the
  // chosen materials are left as they are.
  void setSellCard(const kelgame::message::SCSellCard& reply);
  void setLotteryData(const kelgame::message::SCGambleRet& reply);
  void setFreeLotteryData(const kelgame::message::SCRandomCardFree& reply);

  // Bag rebuild.
  void AddCardToBag(const Ptr<UserCardItem>& card);
  // The bag AddCardToBag builds from an empty bag, card by card in this order (stars highest
  // first, a later card before an earlier one of the same star), built without a sort: a reply
  // may carry tens of thousands of cards.
  void FillBag(std::vector<Ptr<UserCardItem>> cards);
  template <size_t N>
  static bool CheckIsChoosedMaterialCard(const UserCardItem& card, const std::array<Ptr<UserCardItem>, N>& chosen) {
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
  // Forgets the ranked opponent of the fight just shown (isPVPMode stays).
  void OnBattleEnd();
  // Clears the growth screens' selection (not the level-up card and its materials).
  void ResetCultivateData();
  Ptr<UserCardItem> GetUserCardByGUID(int64_t guid) const;
  // Raises the first handbook entry of the template whose state is below state; true exactly
  // when that new state is kHeroOwnedState. No such entry: nothing changes, false.
  bool ChangeHeroInfoState(int32_t templateId, int32_t state);
  // While heroInfoList is empty, one entry per Card row, in the table's order, at state 0; a list
  // with entries is left as it is. The user data reply fills it, so a card that a fight shown
  // before the main window (one resumed at login) brings still raises its entry.
  void FillHeroInfoList();
  // The first owned item stack with that id, else null.
  Ptr<UserItem> GetUserItemByID(int32_t itemId) const;
  // The count of the first owned stack of that item, else 0.
  int32_t GetItemCountByType(ItemType type) const;
  bool IsCardInBag(const UserCardItem& card) const;
  // The first opponent of the last opponent list with that guid, else null.
  Ptr<PVPPlayerInfo> GetPvPPlayerInfoByGuid(int64_t guid) const;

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
  // Whether a base record has been applied to this instance.
  bool hasBaseData = false;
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
  // The last team change was refused (its reply's Issuccess 0); the reply's bag put the
  // server's team back.
  bool teamChangeRefused = false;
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
  // The reply's base record (ApplyBaseRecord), then its bag record when it holds a card or an item.
  template <class Reply>
  void ApplyReward(const Reply& reply, std::string_view name);
  void FillPurchaseInfo(const std::vector<kelgame::message::ProductInfo>& products, bool logPrices);
  void RefreshMainWindow(std::string_view after) const;

  static std::unique_ptr<Obj_MyselfPlayer> instance_;
};

}  // namespace Games::CharacterLogic
