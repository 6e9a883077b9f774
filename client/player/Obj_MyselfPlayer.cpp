/*
 * Holds the logged-in player's data and applies the server's replies to it. Most replies end in
 * SetUserBaseData, SetUserBagData or SetUserCopyData; a new bag replaces cards, items and team,
 * then rebuilds the battle positions kept in the preferences. The game login comes before the user
 * data, since it sets the tutorial step that decides whether an empty bag is normal. Stage
 * progress is stored as the server sent it and reaches the displayed chapters through
 * UpdateCopyList. GetMe creates the one instance on demand, and an engine reset releases it.
 */
#include "player/Obj_MyselfPlayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleRoundData.h"
#include "core/LogText.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "player/AssistFriend.h"
#include "player/BadRecords.h"
#include "player/FormationKeys.h"
#include "player/PVPPlayerInfo.h"
#include "player/PurchaseInfo.h"
#include "player/UserFriend.h"
#include "player/UserTask.h"
#include "player/login/AccountInfo.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/CardInfo.h"
#include "protocol/messages/CopyInfo.h"
#include "protocol/messages/DataBattle.h"
#include "protocol/messages/DropBag.h"
#include "protocol/messages/ItemInfo.h"
#include "protocol/messages/MissionInfo.h"
#include "protocol/messages/PBUserBagData.h"
#include "protocol/messages/PBUserBaseData.h"
#include "protocol/messages/PBUserCopyData.h"
#include "protocol/messages/SC30038.h"
#include "protocol/messages/SC30040.h"
#include "protocol/messages/SCADDFriend.h"
#include "protocol/messages/SCAskPVPList.h"
#include "protocol/messages/SCAskUserData.h"
#include "protocol/messages/SCBattleData.h"
#include "protocol/messages/SCBindAccount.h"
#include "protocol/messages/SCCardCombiningRet.h"
#include "protocol/messages/SCCardEvolveRet.h"
#include "protocol/messages/SCCardStrengthenRet.h"
#include "protocol/messages/SCClearBattleData.h"
#include "protocol/messages/SCDeleteFriend.h"
#include "protocol/messages/SCFinishTask.h"
#include "protocol/messages/SCFriendsList.h"
#include "protocol/messages/SCGMcmds.h"
#include "protocol/messages/SCGambleRet.h"
#include "protocol/messages/SCGetFriendPower.h"
#include "protocol/messages/SCGetRandomAssistanceList.h"
#include "protocol/messages/SCGiveFriendPower.h"
#include "protocol/messages/SCLoginRet.h"
#include "protocol/messages/SCMailList.h"
#include "protocol/messages/SCMailSystem.h"
#include "protocol/messages/SCPPProductList.h"
#include "protocol/messages/SCPVPBattleData.h"
#include "protocol/messages/SCPVPShopRet.h"
#include "protocol/messages/SCProductList.h"
#include "protocol/messages/SCRandomCardFree.h"
#include "protocol/messages/SCSearchFriend.h"
#include "protocol/messages/SCSellCard.h"
#include "protocol/messages/SCTaskList.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

namespace Games::CharacterLogic {

namespace {

using eng::Debug;
using eng::PlayerPrefs;
using QvGame::Table::TableManager;

std::string Key(std::string_view key) { return std::string(key); }

// A protected-card entry: optional minus sign and decimal digits, nothing else.
std::optional<int64_t> ParseGuid(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces, accepts no plus sign and ignores the locale, which gives the
  // strict form wanted here.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "12a" parses as 12 but stops before the end, so it is refused; a number too large for 64 bits
  // comes back as an error and is refused too.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The step that follows the finished step a game login reports.
std::optional<int32_t> StepAfterLogin(int32_t finished) {
  // Most steps lead to the next number, but 102, 103 and 104 continue at 201, 202 and 203, and 112
  // ends at 900. StepAfterStageReport maps some of the same numbers differently, so the two tables
  // cannot be merged.
  switch (finished) {
    // No step is finished yet, so the tutorial starts at its beginning.
    case 0: return 0;
    case 100: return 101;
    case 101: return 102;
    case 102: return 201;
    case 103: return 202;
    case 104: return 203;
    case 105: return 106;
    case 106: return 107;
    case 107: return 108;
    case 108: return 109;
    case 109: return 110;
    case 110: return 111;
    case 111: return 112;
    case 112: return 900;
    case 900: return 900;
    default: return std::nullopt;
  }
}

// Whether the step comes after the starting card's choice: the player has a card by then.
bool PastCardChoice(int32_t step) {
  // Any step other than these three counts as past the choice, the finished tutorial included.
  return step != GuideManager::GUIDE_PRELUDE && step != GuideManager::GUIDE_CHOOSE &&
         step != GuideManager::GUIDE_PRELUDE_BATTLE;
}

// The step a game login leaves the tutorial at. Left unchanged, a finished step the table does
// not hold would keep the 0 of a fresh process and send a player who has chosen a card into the
// story, whose card choice the server then refuses at every start: the skip (901, which this
// client sends) and any other value count as the finished tutorial. A 0 starts the story only
// while the client holds no step past the card choice.
int32_t StepOfLogin(int32_t finished, int32_t current) {
  // Taken before the table lookup, which does not know the skip and would have it logged as an
  // error.
  if (finished == GuideManager::GUIDE_SKIP) {
    Debug::Log("The tutorial was skipped; it is finished");
    return GuideManager::GUIDE_END;
  }
  const std::optional<int32_t> next = StepAfterLogin(finished);
  if (!next) {
    Debug::LogError("Game login: finished tutorial step " + std::to_string(finished) +
                    " is no step of the tutorial; it is taken as finished");
    return GuideManager::GUIDE_END;
  }
  // The same reported 0 thus has two results: a client still at one of the three early steps gets
  // the story, and one further on keeps its current step.
  if (*next == GuideManager::GUIDE_PRELUDE && PastCardChoice(current)) {
    Debug::LogError("Game login: finished tutorial step 0 for a player at step " + std::to_string(current) +
                    ", past the card choice; the step stays");
    return current;
  }
  return *next;
}

// The step restored from the finished step of the end-of-stage reply (900 is handled apart).
std::optional<int32_t> StepAfterStageReport(int32_t finished) {
  // A reported 103 stays 103 here, while at login it leads to 202. A step not listed gives none,
  // and SetUserBaseData then leaves the tutorial step alone.
  switch (finished) {
    case 103: return 103;
    case 104: return 104;
    case 105: return 105;
    case 108: return 109;
    case 110: return 111;
    case 112: return 900;
    default: return std::nullopt;
  }
}

// The Card rows of one bag, each looked up once: a bag holds many cards of a few templates. A
// template whose slot another one took is looked up again.
class CardRows {
 public:
  // Gives null for a template without a Card row, and that answer is remembered as well, so an
  // unknown template repeated in a bag is not looked up each time.
  const QvGame::Table::Tab_Card* Find(int32_t templateId) {
    // The cast keeps a negative id from giving a bad index: -1 lands in slot 255. Templates 44 and
    // 300 share slot 44 and displace each other, which costs a lookup but gives no wrong row,
    // since the id is compared below.
    Slot& slot = slots_[static_cast<uint32_t>(templateId) % slots_.size()];
    if (!slot.filled || slot.templateId != templateId) slot = {true, templateId, TableManager::GetCardByID(templateId)};
    return slot.row;
  }

 private:
  struct Slot {
    // Tells an unused slot from one that holds template 0.
    bool filled = false;
    int32_t templateId = 0;
    const QvGame::Table::Tab_Card* row = nullptr;
  };
  std::array<Slot, 256> slots_{};
};

}  // namespace

std::unique_ptr<Obj_MyselfPlayer> Obj_MyselfPlayer::instance_;

Obj_MyselfPlayer* Obj_MyselfPlayer::GetMe() {
  // A function-local static runs its initialiser once, so the reset hook is registered a single
  // time however often the player is released and created again.
  static const bool resetHooked = [] {
    eng::OnReset([] { ReleaseMe(); });
    return true;
  }();
  (void)resetHooked;
  if (!instance_) {
    instance_ = std::make_unique<Obj_MyselfPlayer>();
    instance_->InitState();
  }
  return instance_.get();
}

// Pointers obtained from GetMe dangle after this; fetch the player again rather than keeping one
// across a reset.
void Obj_MyselfPlayer::ReleaseMe() { instance_.reset(); }

Obj_MyselfPlayer::Obj_MyselfPlayer()
    : battleRoundData(std::make_shared<BattleRoundData>()), curMail(std::make_shared<MailInfo>()) {
  // -1 marks an empty slot in both arrays. A zero would be taken for a card's GUID by
  // RefreshBattleArray.
  teamCards.fill(-1);
  battleArray.fill(-1);
}

Obj_MyselfPlayer::~Obj_MyselfPlayer() = default;

// Empties these server-filled lists only; the team, the base values and the chapter lists built
// for the screens are not touched.
void Obj_MyselfPlayer::InitState() {
  itemList.clear();
  activityCopys.clear();
  normalCopys.clear();
  cardBagList.clear();
  friendList.clear();
  assistFriendList.clear();
}

// A null base means the reply carried no base record; name opens the error line. The flag 0 keeps
// such a reply from moving the tutorial step.
void Obj_MyselfPlayer::ApplyBaseRecord(const kelgame::message::PBUserBaseData* base, std::string_view name) {
  if (base)
    SetUserBaseData(*base, 0);
  else
    Debug::LogError(std::string(name) + " without a base record; the player's base data is left as it was");
}

void Obj_MyselfPlayer::setUserInfo(const kelgame::message::SCAskUserData& data) {
  // Copied without it, the name, level and money would all read 0; a player with no base data
  // yet would have nothing to keep and land on an empty main screen.
  if (!data.HasBaseData() && !hasBaseData)
    throw std::runtime_error("user data without a base record, and the player has no base data yet");
  ApplyBaseRecord(data, "User data");
  // Before the card choice no card is owned yet: the empty bag is no fault.
  if (data.BagData().cardInfoCount() == 0 && cardBagList.empty() &&
      !PastCardChoice(GuideManager::get_Instance()->guideStep))
    Debug::Log("User data: no cards before the card choice");
  else
    SetUserBagData(data.BagData());
  // Progress is replaced only when the reply has some, so a reply without it does not wipe the
  // stages already known.
  if (data.HasCopyData()) {
    SetUserCopyData(data.CopyData());
  } else {
    LogMissingCopyRecord("User data");
  }
  // Does nothing once the list is filled, so repeated user data keeps the states reached so far.
  FillHeroInfoList();
  // The step the login restored may be behind what the player has done.
  GuideManager::get_Instance()->SkipLessonsDone();
}

void Obj_MyselfPlayer::LogMissingCopyRecord(std::string_view reply) {
  Debug::LogError(std::string(reply) + " without a copy record; the stage progress is left as it was");
}

// A flag of 1, passed by the end-of-stage reply, also lets the record restore the tutorial step.
// Values are overwritten with the server's totals, except the earlier drops, which are appended,
// and the fields guarded by a Has check.
void Obj_MyselfPlayer::SetUserBaseData(const kelgame::message::PBUserBaseData& base, int32_t flag) {
  // From now on setUserInfo accepts user data without a base record, because there are values to
  // fall back on.
  hasBaseData = true;
  accountName = base.Name();
  mail = base.Mail();
  level = base.Level();
  exp = base.Exp();
  money = base.Money();
  fpoint = base.Friendpoint();
  dollar = base.Dollar();
  power = base.Power();
  leadership = base.Leadership();
  Debug::Log("Base data: name " + LogText::Escaped(accountName) + ", level " + std::to_string(level) + ", exp " +
             std::to_string(exp) + ", money " + std::to_string(money) + ", dollar " + std::to_string(dollar) +
             ", power " + std::to_string(power) + ", leadership " + std::to_string(leadership));

  // The server's seconds, kept within what the clock can hold, so that no value it sends can
  // overflow the clock arithmetic.
  using Duration = eng::Clock::TimePoint::duration;
  const eng::Clock::TimePoint now = eng::Clock::Now();
  // The margin is needed because the largest duration, turned into a double, can round up to a
  // value that no longer fits when converted back.
  const double limit = std::chrono::duration<double>(Duration::max()).count() * 0.999;
  const double nowSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  // Two limits are combined: the seconds must fit a Duration themselves, and now minus the seconds
  // must fit one too. The second gives the bounds now - limit and now + limit, the first gives
  // -limit and limit, and the narrower bound wins on each side.
  const double powerSeconds = std::clamp(static_cast<double>(base.Powertime()), std::max(-limit, nowSeconds - limit),
                                         std::min(limit, nowSeconds + limit));
  // The clock is the moment that lies the given seconds before now: with now at 1000 s and a power
  // time of 300 s it is set to 700 s.
  GameManager::get_Instance()->powerClock =
      now - std::chrono::duration_cast<Duration>(std::chrono::duration<double>(powerSeconds));

  luckyPoint = base.LuckyPoint();
  bagMax = base.BagCapacity();
  noReadMail = base.NoReadMail();
  noGetQuest = base.NoGetQuest();
  friendNumMax = base.FriendNumMax();
  purchaseDollar = base.PurchaseDollar();
  daysAfterFirstLogin = base.DaysAfterFirstLogin();

  // Every base record carries this field (an empty record when there is no fight), so its
  // presence tells nothing: only a record that names a stage is an unfinished fight. Handed on,
  // the empty one would send every login into the battle scene.
  if (base.HasLastBattleData() && base.LastBattleData().MissionID() != 0) {
    if (!battleRoundData) battleRoundData = std::make_shared<BattleRoundData>();
    battleRoundData->SetLastBattleData(base.LastBattleData());
  }

  // Drops are added to those already held; the list is not emptied here.
  for (const auto& drop : base.beforeDropsList()) {
    beforeDropList.emplace_back(drop.Type(), drop.Value());
  }

  // 900 is left out, so an end-of-stage reply that reports it does not change the current step.
  if (flag == 1 && base.Finish_step() != 900) {
    // A reported 108 sets step 109 and 104 sets 104, while 106 has no entry and changes nothing.
    if (const auto step = StepAfterStageReport(base.Finish_step())) {
      GuideManager::get_Instance()->guideStep = *step;
      Debug::Log("Tutorial step restored to " + std::to_string(*step));
    }
  }

  // An absent field keeps the earlier waiting time instead of resetting it to 0.
  if (base.HasFreeCD()) freeLotteryCD = static_cast<double>(base.FreeCD());
}

// Throws on the first card above its template's highest level. It changes nothing itself and runs
// before a bag is applied, so a refused bag leaves the old one whole. With a MaxLevel of 80, level
// 80 passes and 81 throws.
void Obj_MyselfPlayer::CheckCardLevels(const kelgame::message::PBUserBagData& bag) {
  CardRows rows;
  for (const auto& info : bag.cardInfoList()) {
    // A template without a row passes this check; SetUserBagData keeps such cards and reports
    // them.
    const auto* row = rows.Find(info.TemplateId());
    // A row without a highest level (0) bounds nothing past the level's range.
    if (row == nullptr || row->get_MaxLevel() < 1 || info.Level() <= row->get_MaxLevel()) continue;
    throw std::runtime_error("card " + std::to_string(info.CardId()) + " of template " +
                             std::to_string(info.TemplateId()) + " is at level " + std::to_string(info.Level()) +
                             ", past its MaxLevel " + std::to_string(row->get_MaxLevel()) + " in " +
                             QvGame::Table::Tab_Card::GetInstanceFile());
  }
}

// Replaces cards, items and team by those of the bag, then brings the battle positions in line.
// The order matters: levels are checked before anything is cleared, and the positions are
// refreshed once the team is complete.
void Obj_MyselfPlayer::SetUserBagData(const kelgame::message::PBUserBagData& bag) {
  CheckCardLevels(bag);
  // The cards alone decide: a bag without any changes nothing, its items included.
  if (bag.cardInfoCount() == 0) {
    Debug::LogError("Bag data without cards; the bag is left as it was");
    return;
  }
  cardBagList.clear();
  itemList.clear();
  // The team is the one the bag names: a slot no card names is empty, so that a team change the
  // server refused leaves nothing of itself behind.
  teamCards.fill(-1);

  std::vector<int64_t> protectedGuids;
  // The protected ids are kept as text by the game manager; entries that are not plain numbers are
  // skipped.
  for (const auto& text : GameManager::get_Instance()->getProtectedCardsID()) {
    if (const auto guid = ParseGuid(text)) protectedGuids.push_back(*guid);
  }

  // The copy holds the old cards while the new ones are compared with it. The chosen materials
  // must be found again because every card of the new bag is a new object.
  const auto chosenBefore = updateMaterials;
  updateMaterials = {};
  size_t rechosen = 0;
  const size_t count = static_cast<size_t>(bag.cardInfoCount());
  // The bag's cards share one block: allocating and then freeing each card on its own took a
  // third of a full bag's apply. Each card owns a share of the block, so a card a screen holds
  // stays valid, with the values it had, after the next bag (which is all new cards).
  const auto block = std::make_shared<UserCardItem[]>(count);
  std::vector<Ptr<UserCardItem>> cards;
  cards.reserve(count);
  CardRows rows;
  BadRecords unknownTemplates("cards name a template that has no Card row", "they are kept without their star",
                              eng::LogType::Error);

  for (size_t i = 0; i < count; ++i) {
    const auto& info = bag.cardInfoList()[i];
    // This pointer refers to one element but shares the ownership count of the whole block, so a
    // single card held elsewhere keeps the entire block in memory.
    Ptr<UserCardItem> card(block, &block[i]);
    card->cardGuid = info.CardId();
    card->templateID = info.TemplateId();
    card->level = info.Level();
    card->fightIndex = info.FightIndex();
    if (const auto* row = rows.Find(info.TemplateId())) {
      // The star comes from the client's table, not from the reply; it also decides the card's
      // place in the bag.
      card->star = row->get_Star();
    } else {
      unknownTemplates.Add(
          [&] { return "card " + std::to_string(card->cardGuid) + ", template " + std::to_string(card->templateID); });
    }
    card->strengthenHpTimes = info.Add_quality_hp();
    card->strengthenAttackTimes = info.Add_quality_att();
    card->skillLevel = info.Skill_level();
    card->curLevExp = info.CurLevExp();
    card->memberID = info.MemberID();
    card->isProtected = std::find(protectedGuids.begin(), protectedGuids.end(), card->cardGuid) != protectedGuids.end();
    // A memberID outside the team's slots means the card is not in the team, and the test also
    // guards the array index. If two cards name one slot, the later one takes it.
    if (card->memberID >= 0 && card->memberID < kTeamSlots) {
      teamCards[static_cast<size_t>(card->memberID)] = card->cardGuid;
    }
    // Cards chosen before are packed from the front in the bag's order, so they may change places
    // in the list; the bound keeps the index inside the array.
    if (CheckIsChoosedMaterialCard(*card, chosenBefore) && rechosen < updateMaterials.size()) {
      updateMaterials[rechosen++] = card;
    }
    cards.push_back(std::move(card));
  }
  unknownTemplates.Report();
  // The cards are moved away here; the vector must not be read afterwards.
  FillBag(std::move(cards));
  Debug::Log("Bag holds " + std::to_string(cardBagList.size()) + " cards");
  // Must follow the loop above, because the positions are checked against teamCards.
  RefreshBattleArray();

  for (const auto& item : bag.itemInfoList()) {
    itemList.push_back(std::make_shared<UserItem>(item.ItemId(), item.Count()));
  }
}

// Each kind is replaced only when the record has entries of it, so a reply with activity stages
// alone keeps the normal ones. The chapters that the screens show get their counts later, in
// UpdateCopyList.
void Obj_MyselfPlayer::SetUserCopyData(const kelgame::message::PBUserCopyData& copy) {
  if (copy.activityCopyCount() > 0) {
    activityCopys.clear();
    for (const auto& info : copy.activityCopyList()) {
      // Made without an id, so it has no table row and no stages of its own; SetData appends the
      // server's stages to an empty list.
      auto chapter = std::make_shared<MainCopy>();
      chapter->SetData(info);
      activityCopys.push_back(std::move(chapter));
    }
  }
  if (copy.normalCopyCount() > 0) {
    normalCopys.clear();
    for (const auto& mission : copy.normalCopyList()) {
      auto stage = std::make_shared<SubCopy>();
      stage->SetData(mission);
      normalCopys.push_back(std::move(stage));
    }
  }
}

// Takes over the game login: result, account, guest data and tutorial step. It must run before
// setUserInfo, which reads that step.
void Obj_MyselfPlayer::SetLoginData(const kelgame::message::SCLoginRet& login) {
  loginRetCode = login.RetCode();
  accountID = login.AccountId();
  Debug::Log("Game login: result " + std::to_string(loginRetCode) + ", account " + std::to_string(accountID));

  // State 1 marks a guest login.
  isVisitor = login.State() == 1;
  if (login.HasUid()) AccountManager::KeepLoginUid();
  if (isVisitor) {
    Debug::Log("Guest login");
    // The guest of the server the login went to, with the proof the next login of it brings:
    // the device's own key, as the server took it.
    AccountManager::KeepGuest(AccountManager::LoginServer(), accountID, login.HasUid() ? login.Uid() : std::string());
  }

  // The current account is replaced only when the reply has both fields; otherwise the one already
  // set stays.
  if (login.HasUid() && login.HasUsername()) {
    AccountManager::get_Instance()->SetCurAccount(std::make_shared<AccountInfo>(login.Username(), login.AccountId()));
  }

  const int32_t finished = login.Guide_finished_step();
  Debug::Log("Finished tutorial step " + std::to_string(finished));
  const eng::Ref<GuideManager> guide = GuideManager::get_Instance();
  // While a guide is showing, its step is not moved by a login that arrives meanwhile.
  if (!guide->guideShowing) guide->guideStep = StepOfLogin(finished, guide->guideStep);
  Debug::Log("Tutorial step " + std::to_string(guide->guideStep));
}

// The account login fills loginAccountId, whereas accountID, which DeviceHelper::IAppPayBuy pays
// with, is set by the game login in SetLoginData.
void Obj_MyselfPlayer::SetVeloLoginData(const kelgame::message::SCLoginRet& login) {
  if (login.HasUid()) AccountManager::KeepLoginUid();
  loginType = login.Type();
  loginRetCode = login.RetCode();
  loginAccountId = login.AccountId();
  Debug::Log("Account login: type " + std::to_string(loginType) + ", result " + std::to_string(loginRetCode) +
             ", account " + std::to_string(loginAccountId));
}

// The reply's result and account replace those of the account login; loginType is not in this
// reply and keeps its earlier value.
void Obj_MyselfPlayer::SetVeloBindData(const kelgame::message::SCBindAccount& bind) {
  loginRetCode = bind.RetCode();
  loginAccountId = bind.Accountid();
  Debug::Log("Account bind: type " + std::to_string(loginType) + ", result " + std::to_string(loginRetCode) +
             ", account " + std::to_string(loginAccountId));
}

// A result of 0 is success; any other leaves the player unchanged. The bag goes first because it
// can throw on a card level, and then neither the base data nor the progress has moved.
void Obj_MyselfPlayer::GMCommand(const kelgame::message::SCGMcmds& reply) {
  if (reply.Result() != 0) return;
  SetUserBagData(reply.BagData());
  ApplyBaseRecord(reply, "The game-master command's reply");
  if (reply.HasCopyData())
    SetUserCopyData(reply.CopyData());
  else
    LogMissingCopyRecord("The game-master command's reply");
  RefreshMainWindow("the game-master command");
}

// The parameter serves only the warning written when no main window exists; the data is already
// stored by then, so nothing is lost.
void Obj_MyselfPlayer::RefreshMainWindow(std::string_view after) const {
  const eng::Ref<eng::GameObject> mainWindow = eng::GameObject::FindWithTag(MainWindowTag);
  if (mainWindow) {
    mainWindow->SendMessage(RefreshTopBarMessage);
  } else {
    Debug::LogWarning("No main window to refresh after " + std::string(after));
  }
}

void Obj_MyselfPlayer::SetBattleData(const kelgame::message::SCBattleData& reply) {
  // Its bag is applied once the fight has closed: checked now, the reply is refused whole.
  CheckCardLevels(reply.BagData());
  // The constructor makes this object, but the pointer may have been cleared since.
  if (!battleRoundData) battleRoundData = std::make_shared<BattleRoundData>();
  battleRoundData->SetBattleData(reply);
}

void Obj_MyselfPlayer::SetPVPBattleData(const kelgame::message::SCPVPBattleData& reply) {
  if (!battleRoundData) battleRoundData = std::make_shared<BattleRoundData>();
  battleRoundData->SetPVPBattleData(reply);
}

// Result 0 is success here. A refused end of stage changes nothing, so level, money and progress
// stay as they were.
void Obj_MyselfPlayer::SetClearBattleData(const kelgame::message::SCClearBattleData& reply) {
  if (reply.Result() != 0) {
    Debug::LogError("End of stage refused: result " + std::to_string(reply.Result()));
    return;
  }
  // The flag 1 allows the record to restore the tutorial step. SkipLessonsDone therefore has to
  // come last, after both the step and the progress are up to date.
  if (reply.HasBaseData()) SetUserBaseData(reply.BaseData(), 1);
  if (reply.HasCopyData())
    SetUserCopyData(reply.CopyData());
  else
    LogMissingCopyRecord("The end of stage's reply");
  // A server whose step is behind the stages cleared would send the lesson round again.
  GuideManager::get_Instance()->SkipLessonsDone();
}

// The limit passed in replaces the one from the base record, and the whole list is rebuilt, so
// marks set by giveFriendPower and getFriendPower are replaced by what the reply says.
void Obj_MyselfPlayer::setFriendsData(const kelgame::message::SCFriendsList& reply, int32_t, int32_t friendsMax) {
  friendNumMax = friendsMax;
  friendList.clear();
  for (const auto& info : reply.friendsListList()) {
    friendList.push_back(std::make_shared<UserFriend>(info));
  }
}

void Obj_MyselfPlayer::setSearchResult(const kelgame::message::SCSearchFriend& reply) {
  searchFriend = std::make_shared<UserFriend>(reply.Friend_info());
}

void Obj_MyselfPlayer::setAssistanceList(const kelgame::message::SCGetRandomAssistanceList& reply) {
  assistFriendList.clear();
  Debug::Log("Assist candidates: " + std::to_string(reply.assistanceListCount()));
  for (const auto& info : reply.assistanceListList()) {
    assistFriendList.push_back(std::make_shared<AssistFriend>(info));
  }
}

void Obj_MyselfPlayer::giveFriendPower(const kelgame::message::SCGiveFriendPower& reply) {
  for (const auto& user : friendList) {
    // Matching by GUID; when the friend is no longer in the list nothing changes.
    if (user->guid == reply.Friend_guid()) user->canGivePower = false;
  }
}

void Obj_MyselfPlayer::getFriendPower(const kelgame::message::SCGetFriendPower& reply) {
  // The reply gives the new total, not the amount gained, so it is assigned.
  power = reply.New_power_num();
  for (const auto& user : friendList) {
    if (user->guid == reply.Friend_guid()) user->canGetPower = false;
  }
  RefreshMainWindow("collecting stamina");
}

void Obj_MyselfPlayer::addFriend(const kelgame::message::SCADDFriend& reply) {
  // Only these two states show a box; the friend list itself is not changed here.
  if (reply.State() == 2 || reply.State() == 3) BoxManager::showMessageByID(kAddFriendPopup);
}

void Obj_MyselfPlayer::deleteFriend(const kelgame::message::SCDeleteFriend& reply) {
  const auto at = std::find_if(friendList.begin(), friendList.end(),
                               [&](const Ptr<UserFriend>& f) { return f->guid == reply.Friend_guid(); });
  // Erasing the end iterator would be undefined, so an unknown GUID is ignored.
  if (at != friendList.end()) friendList.erase(at);
}

void Obj_MyselfPlayer::setTaskData(const kelgame::message::SCTaskList& reply) {
  taskList.clear();
  BadRecords unknownQuests("tasks have no Quest row", "they are left out of the task list", eng::LogType::Warning);
  for (const auto& task : reply.pbTaskList()) {
    const auto* quest = TableManager::GetQuestByID(task.Templet_id());
    if (quest == nullptr) {
      unknownQuests.Add([&] { return "task " + std::to_string(task.Templet_id()); });
      continue;
    }
    auto entry = std::make_shared<UserTask>(task, *quest);
    // Claimable tasks go to the front, each before the earlier ones: with A open and then B and C
    // claimable, the list becomes C, B, A.
    if (entry->state == UserTask::kClaimableState && !taskList.empty()) {
      taskList.insert(taskList.begin(), std::move(entry));
    } else {
      taskList.push_back(std::move(entry));
    }
  }
  unknownQuests.Report();
}

// Shared by the replies that hand out goods. A reward without cards or items is normal, so an
// empty bag is not passed on, where it would be logged as an error.
template <class Reply>
void Obj_MyselfPlayer::ApplyReward(const Reply& reply, std::string_view name) {
  ApplyBaseRecord(reply, name);
  const auto& bag = reply.BagData();
  if (bag.cardInfoCount() > 0 || bag.itemInfoCount() > 0) SetUserBagData(bag);
}

void Obj_MyselfPlayer::setFinishTask(const kelgame::message::SCFinishTask& reply) {
  ApplyReward(reply, "The task reward's reply");
}

void Obj_MyselfPlayer::receiveGoods(const kelgame::message::SCMailSystem& reply) {
  ApplyReward(reply, "The mail goods' reply");
}

// Rebuilds the offer list for all four product replies; they differ in whether prices are logged.
// Products keep the order of the reply.
void Obj_MyselfPlayer::FillPurchaseInfo(const std::vector<kelgame::message::ProductInfo>& products, bool logPrices) {
  if (logPrices) Debug::Log("Product list received");
  purchaseInfoList.clear();
  BadRecords badPrices("products have a price that is not a whole number", "they are not offered", eng::LogType::Error);
  for (const auto& product : products) {
    if (logPrices) Debug::Log("Product price " + LogText::Escaped(product.GoodsPrice()));
    // One bad price costs that product only, not the rest of the list.
    if (!PurchaseInfo::PriceOf(product.GoodsPrice())) {
      // Add runs this function at once, and only for the records it names, so capturing the loop's
      // product by reference is sound.
      badPrices.Add([&] {
        return "product " + LogText::Escaped(product.ProductId()) + ", price \"" +
               LogText::Escaped(product.GoodsPrice()) + "\"";
      });
      continue;
    }
    purchaseInfoList.push_back(std::make_shared<PurchaseInfo>(product));
  }
  badPrices.Report();
}

void Obj_MyselfPlayer::setPurchaseInfoData(const kelgame::message::SCProductList& reply) {
  FillPurchaseInfo(reply.productList(), false);
}

void Obj_MyselfPlayer::setPurchaseInfoData(const kelgame::message::SC30038& reply) {
  FillPurchaseInfo(reply.productList(), true);
}

void Obj_MyselfPlayer::setPurchaseInfoData(const kelgame::message::SC30040& reply) {
  FillPurchaseInfo(reply.productList(), true);
}

void Obj_MyselfPlayer::setPurchaseInfoData(const kelgame::message::SCPPProductList& reply) {
  FillPurchaseInfo(reply.productList(), true);
}

void Obj_MyselfPlayer::setMailList(const kelgame::message::SCMailList& reply) {
  mailList.clear();
  for (const auto& record : reply.pbMailList()) {
    auto entry = std::make_shared<MailInfo>(record);
    // Friend requests go to the front, newest in the reply first: mails 1 to 4 of types 3, 2, 1, 2
    // end up in the order 4, 2, 1, 3.
    if (entry->type == MailInfo::kFriendRequestType && !mailList.empty()) {
      mailList.insert(mailList.begin(), std::move(entry));
    } else {
      mailList.push_back(std::move(entry));
    }
  }
  mailIsFull = reply.Isfull();
  friendMailIsFull = reply.FriendIsfull();
  Debug::Log("Mail list: " + std::to_string(mailList.size()) + " mails");
}

void Obj_MyselfPlayer::SetPVPPlayerInfoData(const kelgame::message::SCAskPVPList& reply) {
  pvpRank = reply.NHeroRank();
  pvpTimes = reply.NHeroPVPTimes();
  pvpScore = reply.NHeroScore();
  // Before the first reply there is no list at all; afterwards there is one, even if empty.
  // Readers must test for it, as GetPvPPlayerInfoByGuid does.
  if (!pvpPlayerInfoList) pvpPlayerInfoList.emplace();
  pvpPlayerInfoList->clear();
  for (const auto& info : reply.userInfoList()) {
    pvpPlayerInfoList->push_back(std::make_shared<PVPPlayerInfo>(info));
  }
}

void Obj_MyselfPlayer::SetPvPShopBuyRetData(const kelgame::message::SCPVPShopRet& reply) {
  // Applied before the score, so a bag refused for a card level leaves the score unchanged.
  SetUserBagData(reply.BaseBagData());
  pvpScore = reply.NScore();  // widened with its sign
}

void Obj_MyselfPlayer::SetCardCombingData(const kelgame::message::SCCardCombiningRet& reply) {
  // Here 1 is success, as in the evolution and training replies, while GMCommand and
  // SetClearBattleData expect 0.
  if (reply.Combine_result() != 1) return;
  ApplyBaseRecord(reply, "The level-up's reply");
  SetUserBagData(reply.BagData());
}

void Obj_MyselfPlayer::SetCardEvolutionData(const kelgame::message::SCCardEvolveRet& reply) {
  if (reply.Evolve_result() != 1) return;
  SetUserBagData(reply.BagData());
  ApplyBaseRecord(reply, "The evolution's reply");
}

void Obj_MyselfPlayer::SetCardStrengthenData(const kelgame::message::SCCardStrengthenRet& reply) {
  if (reply.Streng_result() != 1) return;
  ApplyBaseRecord(reply, "The training's reply");
  SetUserBagData(reply.BagData());
}

// The reply names the sold cards but brings no new bag, so they are taken out one by one; a GUID
// not in the bag is skipped. The money is the new total.
void Obj_MyselfPlayer::setSellCard(const kelgame::message::SCSellCard& reply) {
  for (const int64_t guid : reply.card_guidList()) {
    const auto at = std::find_if(cardBagList.begin(), cardBagList.end(),
                                 [&](const Ptr<UserCardItem>& card) { return card->cardGuid == guid; });
    if (at != cardBagList.end()) cardBagList.erase(at);
  }
  money = reply.New_money();
  Debug::Log("Cards sold: " + std::to_string(reply.card_guidCount()) + ", money " + std::to_string(money));
}

void Obj_MyselfPlayer::setLotteryData(const kelgame::message::SCGambleRet& reply) {
  ApplyBaseRecord(reply, "The draw's reply");
  SetUserBagData(reply.BagData());
  // These are template ids, not GUIDs of the new cards.
  lotteryResultIds = reply.templateIDList();
}

void Obj_MyselfPlayer::setFreeLotteryData(const kelgame::message::SCRandomCardFree& reply) {
  ApplyBaseRecord(reply, "The free draw's reply");
  SetUserBagData(reply.BagData());
  // A free draw gives one card; it is stored as a list of one, so both draws are read the same
  // way.
  lotteryResultIds = {reply.TemplateID()};
}

// Puts the card before the first one with the same or a lower star. The bag must already run from
// the highest star down; the new card becomes the first of its star.
void Obj_MyselfPlayer::AddCardToBag(const Ptr<UserCardItem>& card) {
  const auto at = std::find_if(cardBagList.begin(), cardBagList.end(),
                               [&](const Ptr<UserCardItem>& c) { return c->star <= card->star; });
  cardBagList.insert(at, card);
}

// Gives the order that calling AddCardToBag for each card in turn would give: highest star first,
// and within a star the last card of the input first. Cards A3, B5, C3, D5 (letter and star)
// become D5, B5, C3, A3. It takes one pass to count, one over the stars to turn counts into start
// places, and one to place the cards.
void Obj_MyselfPlayer::FillBag(std::vector<Ptr<UserCardItem>> cards) {
  // A bag holds few distinct stars, so each card is put straight in its place among the cards of
  // its star: sorting a full bag took as long as parsing it. The stars are kept in a short list,
  // highest first, each with the place of its next card.
  std::vector<std::pair<int32_t, size_t>> starts;
  // Finds the star's own entry or, when there is none, the place where inserting it keeps the list
  // falling.
  const auto startOf = [&](int32_t star) {
    return std::find_if(starts.begin(), starts.end(), [&](const auto& entry) { return entry.first <= star; });
  };
  for (const auto& card : cards) {
    const auto at = startOf(card->star);
    // In this pass the second value counts the cards of the star.
    if (at != starts.end() && at->first == card->star) {
      ++at->second;
    } else {
      starts.insert(at, {card->star, 1});
    }
  }
  size_t next = 0;
  // Each count is swapped for the place where its star begins, and next then moves on by that
  // count. With two cards of star 5 and two of star 3 the counts 2, 2 become the starts 0, 2.
  for (auto& [star, start] : starts) next += std::exchange(start, next);
  std::vector<Ptr<UserCardItem>> bag(cards.size());
  // Walking backwards puts the last input card first within its star; each placement moves the
  // star's start one further.
  for (auto card = cards.rbegin(); card != cards.rend(); ++card)
    bag[startOf((*card)->star)->second++] = std::move(*card);
  // Swapped in at once; old cards live on only where something else still holds them.
  cardBagList = std::move(bag);
}

// Carries the server's counts into the chapters built for the screens, matching stages by id.
// Stages the server did not mention keep their count, and server entries without a displayed
// counterpart are skipped.
void Obj_MyselfPlayer::UpdateCopyList(CopyType type) {
  if (type == CopyType::Normal) {
    for (const auto& server : normalCopys) {
      // An id of -1 is a stage record that was not filled.
      if (server->id == -1) continue;
      bool found = false;
      for (const auto& chapter : normalMainCopyList) {
        for (const auto& stage : chapter->subCopyList) {
          if (stage->id == server->id) {
            stage->count = server->count;
            found = true;
            break;
          }
        }
        // Leaves the chapter loop as well: only the first stage with this id takes the count.
        if (found) break;
      }
    }
  } else {
    for (const auto& server : activityCopys) {
      // Activity stages are matched within their chapter, so the chapter must be found first; its
      // opening times are copied along with the counts.
      const auto chapter = std::find_if(activityMainCopyList.begin(), activityMainCopyList.end(),
                                        [&](const Ptr<MainCopy>& m) { return m->copyId == server->copyId; });
      if (chapter == activityMainCopyList.end()) continue;
      (*chapter)->startRestTime = server->startRestTime;
      (*chapter)->closeRestTime = server->closeRestTime;
      for (const auto& serverStage : server->subCopyList) {
        for (const auto& stage : (*chapter)->subCopyList) {
          if (stage->id == serverStage->id) {
            stage->count = serverStage->count;
            Debug::Log("Activity stage " + std::to_string(stage->id) + " count " + std::to_string(stage->count));
            break;
          }
        }
      }
    }
  }
  // Runs after the counts are in place, because MainCopy::UpdateState can derive stage states from
  // them.
  UpdateCopyState(type);
}

void Obj_MyselfPlayer::UpdateCopyState(CopyType type) {
  auto& list = type == CopyType::Normal ? normalMainCopyList : activityMainCopyList;
  // The stable sort leaves chapters of equal order as they were, so the list does not shuffle
  // between updates.
  std::stable_sort(list.begin(), list.end(),
                   [](const Ptr<MainCopy>& a, const Ptr<MainCopy>& b) { return SortMainCopy(*a, *b) < 0; });
  for (const auto& chapter : list) chapter->UpdateState();
}

// A chapter without a table row counts as order 0. Comparing instead of subtracting avoids
// overflow with extreme orders.
int32_t Obj_MyselfPlayer::SortMainCopy(const MainCopy& a, const MainCopy& b) {
  const int32_t orderA = a.copyRow == nullptr ? 0 : a.copyRow->get_CopyOrder();
  const int32_t orderB = b.copyRow == nullptr ? 0 : b.copyRow->get_CopyOrder();
  return orderA < orderB ? -1 : (orderA > orderB ? 1 : 0);
}

// Reads the saved formation. The saved mark must be above 0: a missing one reads as 0 and a
// cleared one as -1, and both give empty positions and no assist position.
void Obj_MyselfPlayer::LoadbattleArray() {
  battleArraySetState = PlayerPrefs::GetInt(Key(FormationKeys::FormationSetKey), 0);
  assistIndex = PlayerPrefs::GetInt(Key(FormationKeys::FormationAssistKey), 0);
  if (CheckSetState()) {
    for (size_t i = 0; i < battleArray.size(); ++i) {
      battleArray[i] = PlayerPrefs::GetInt(Key(FormationKeys::PositionKeys[i]), 0);
    }
  } else {
    battleArray.fill(-1);
    assistIndex = -1;
  }
}

void Obj_MyselfPlayer::SavebattleArray() {
  // Marks the stored formation as set; the member battleArraySetState follows at the next
  // LoadbattleArray.
  PlayerPrefs::SetInt(Key(FormationKeys::FormationSetKey), 1);
  PlayerPrefs::SetInt(Key(FormationKeys::FormationAssistKey), assistIndex);
  for (size_t i = 0; i < battleArray.size(); ++i) {
    // Only the low 32 bits are kept; the server's GUIDs fit.
    PlayerPrefs::SetInt(Key(FormationKeys::PositionKeys[i]),
                        static_cast<int32_t>(static_cast<uint32_t>(battleArray[i])));
  }
}

// Clears the stored formation only; the positions in memory stay until the next LoadbattleArray.
void Obj_MyselfPlayer::ClearBattleArraySet() {
  PlayerPrefs::SetInt(Key(FormationKeys::FormationSetKey), -1);
  PlayerPrefs::SetInt(Key(FormationKeys::FormationAssistKey), -1);
  for (const auto key : FormationKeys::PositionKeys) PlayerPrefs::SetInt(Key(key), -1);
}

bool Obj_MyselfPlayer::CheckSetState() const { return battleArraySetState > 0; }

// Rebuilds the positions from the saved formation and the current team: drop cards that left, set
// the assist, remove duplicates, place the remaining team cards, save. With 11, -1, 22, 33, -1, -1
// saved, the assist at index 4 and a team of 11, 33 and 44, card 22 is dropped and 44 takes index
// 1, giving 11, 44, -1, 33, the assist's card, -1.
void Obj_MyselfPlayer::RefreshBattleArray() {
  LoadbattleArray();
  const auto inTeam = [&](int64_t guid) {
    return std::find(teamCards.begin(), teamCards.end(), guid) != teamCards.end();
  };
  const bool teamEmpty = std::none_of(teamCards.begin(), teamCards.end(), [](int64_t guid) { return guid > 0; });
  // With no team card known there is nothing to compare with, so the saved positions are not
  // wiped.
  if (!teamEmpty) {
    for (int i = 0; i < kBattlePositions; ++i) {
      auto& position = battleArray[static_cast<size_t>(i)];
      if (position != -1 && i != assistIndex && !inTeam(position)) position = -1;
    }
  }
  // The index is -1 when no formation was saved, so it needs this test before it is used on the
  // array.
  const bool assistPlaced = assistIndex >= 0 && assistIndex < kBattlePositions;
  if (assistPlaced) {
    // Written afresh each time, so an assist from an earlier fight does not linger; in PVP mode or
    // without a chosen friend the position is emptied.
    auto& assistPosition = battleArray[static_cast<size_t>(assistIndex)];
    assistPosition = (!isPVPMode && curAssistFriend) ? curAssistFriend->cardGuid : -1;
  }
  // A card goes into a fight once (base::FightRule): saved at two positions it keeps the first, and
  // the assist's card stays at the assist position.
  for (int i = 0; i < kBattlePositions; ++i) {
    auto& position = battleArray[static_cast<size_t>(i)];
    if (i == assistIndex || position == -1) continue;
    // Only earlier positions are searched, so the first of two equal entries stays: 11, 22, 11
    // becomes 11, 22, -1.
    const auto before = battleArray.begin() + i;
    if (std::find(battleArray.begin(), before, position) != before ||
        (assistPlaced && battleArray[static_cast<size_t>(assistIndex)] == position))
      position = -1;
  }
  for (const int64_t guid : teamCards) {
    if (guid == -1) continue;
    // A card that already has a position keeps it, so the player's own arrangement survives a new
    // bag.
    if (std::find(battleArray.begin(), battleArray.end(), guid) != battleArray.end()) continue;
    for (int i = 0; i < kBattlePositions; ++i) {
      auto& position = battleArray[static_cast<size_t>(i)];
      // The first free position is taken, with the assist's left out even when empty. If none is
      // free, the card goes without one.
      if (position == -1 && i != assistIndex) {
        position = guid;
        break;
      }
    }
  }
  SavebattleArray();
}

void Obj_MyselfPlayer::RemoveFriendFromBattleArray() {
  LoadbattleArray();
  if (CheckSetState() && assistIndex > 0 && assistIndex < kBattlePositions) {
    battleArray[static_cast<size_t>(assistIndex)] = -1;
  }
  SavebattleArray();
}

int32_t Obj_MyselfPlayer::GetTeamFightNum() const {
  return static_cast<int32_t>(
      std::count_if(teamCards.begin(), teamCards.end(), [](int64_t guid) { return guid >= 0; }));
}

// Sums over the team's cards a hundredth of attack plus HP, and the level times a factor for the
// star. Attack 1234 and HP 5678 give 69; at level 20 with a factor of 3 the card adds 60 more, 129
// in all.
int32_t Obj_MyselfPlayer::GetFightValue() const {
  uint32_t total = 0;  // wraps like the 32-bit original
  for (const auto& card : cardBagList) {
    if (std::find(teamCards.begin(), teamCards.end(), card->cardGuid) == teamCards.end()) continue;
    // Added in 64 bits, since signed 32-bit overflow would be undefined; the next line cuts the
    // sum back to its low 32 bits.
    const int64_t hpAndAttack = static_cast<int64_t>(card->GetAttack()) + card->GetHp();
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(hpAndAttack));
    int32_t factor = 0;
    // A star outside the table leaves the factor at 0, so the level then adds nothing.
    if (card->star >= 0 && card->star < static_cast<int32_t>(UserCardItem::starFightFactor.size())) {
      factor = UserCardItem::starFightFactor[static_cast<size_t>(card->star)];
    }
    // Rounded down for each card by itself: two cards with a sum of 150 each add 2, not 3.
    total += static_cast<uint32_t>(sum / 100);
    total += static_cast<uint32_t>(card->level) * static_cast<uint32_t>(factor);
  }
  return static_cast<int32_t>(total);
}

// Keeps the values from before a fight for later comparison, so it must run before the fight's
// reply overwrites them.
void Obj_MyselfPlayer::SetBattleBeforeDate() {
  beforeLevel = level;
  const auto* row = TableManager::GetIdexperienceByID(level);
  // A level without a table row gives 0, so a reader that divides by this value must test it.
  beforeExpMax = row == nullptr ? 0 : row->get_IDPhysicalValue();
  beforeLeadership = leadership;
  beforeBagMax = bagMax;
  beforeFriendNumMax = friendNumMax;
  beforeExp = exp;
}

void Obj_MyselfPlayer::OnBattleEnd() {
  isPVPBattle = false;
  pvpEnemyGuid = -1;
  pvpEnemyName.clear();
}

void Obj_MyselfPlayer::ResetCultivateData() {
  selectHeroMode = 0;
  selectHeroFlag = true;
  curEvolutionCard.reset();
  evolutionMaterials = {};
  curStrengthenCard.reset();
}

// Null when no card has this GUID. The result shares ownership and stays valid after the next bag,
// but it is then an old object that the bag no longer holds.
Obj_MyselfPlayer::Ptr<Obj_MyselfPlayer::UserCardItem> Obj_MyselfPlayer::GetUserCardByGUID(int64_t guid) const {
  for (const auto& card : cardBagList) {
    if (card->cardGuid == guid) return card;
  }
  return nullptr;
}

// A state only rises. True is returned just when this call brings the entry to the owned state, so
// a second call with the same state gives false.
bool Obj_MyselfPlayer::ChangeHeroInfoState(int32_t templateId, int32_t state) {
  for (const auto& entry : heroInfoList) {
    if (entry->templateId == templateId && entry->state < state) {
      entry->state = state;
      return state == kHeroOwnedState;
    }
  }
  return false;
}

void Obj_MyselfPlayer::FillHeroInfoList() {
  // Built once from the card table; filling it again would duplicate the entries and lose their
  // states.
  if (!heroInfoList.empty()) return;
  for (const auto& [id, card] : TableManager::GetCard()) {
    auto info = std::make_shared<HeroInfo>();
    info->templateId = id;
    info->state = 0;
    heroInfoList.push_back(std::move(info));
  }
}

Obj_MyselfPlayer::Ptr<Obj_MyselfPlayer::UserItem> Obj_MyselfPlayer::GetUserItemByID(int32_t itemId) const {
  for (const auto& item : itemList) {
    if (item->itemId == itemId) return item;
  }
  return nullptr;
}

int32_t Obj_MyselfPlayer::GetItemCountByType(ItemType type) const {
  // The enum's value is the item id itself: AttackTraining looks for item 10000. An item the
  // player does not have counts as 0.
  const auto item = GetUserItemByID(static_cast<int32_t>(type));
  return item ? item->count : 0;
}

bool Obj_MyselfPlayer::IsCardInBag(const UserCardItem& card) const {
  // Compared by GUID rather than by address, since each new bag creates new card objects.
  return GetUserCardByGUID(card.cardGuid) != nullptr;
}

Obj_MyselfPlayer::Ptr<Obj_MyselfPlayer::PVPPlayerInfo> Obj_MyselfPlayer::GetPvPPlayerInfoByGuid(int64_t guid) const {
  if (!pvpPlayerInfoList) return nullptr;
  for (const auto& entry : *pvpPlayerInfoList) {
    if (entry->guid == guid) return entry;
  }
  return nullptr;
}

}  // namespace Games::CharacterLogic
