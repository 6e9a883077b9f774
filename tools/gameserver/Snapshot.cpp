/*
 * Turns the server's stored player state into the messages that replies carry: account data, bag,
 * stages, friend entries and mails. The builders read the player as const and fill a fresh
 * message, so cutting a text or clamping a time changes only what goes out. They report the state
 * as they find it, so a handler makes its changes and refreshes the tasks before it asks for a
 * record. KeptLog works the other way: it turns a battle into bytes for keeping, and Base parses a
 * kept log back when a fight is unfinished.
 */
#include "Snapshot.h"

#include <algorithm>

#include "Refusal.h"
#include "base/Limits.h"
#include "base/Utf16.h"

namespace msg = kelgame::message;

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::Tab_Copy;

constexpr int64_t kDaySeconds = 24 * 3600;
constexpr int64_t kHourSeconds = 3600;
constexpr int64_t kMillisPerSecond = 1000;
constexpr int32_t kGoodsCard = 3;  // a system mail's goods: a card

}  // namespace

// A negative limit counts as zero; without the clamp the cast to size_t would turn it into a huge
// one.
std::string Snapshot::Bounded(std::string_view text, int32_t units) {
  return std::string(base::Utf16::Within(text, static_cast<size_t>(std::max(0, units))));
}

std::vector<uint8_t> Snapshot::KeptLog(const msg::DataBattle& battle) {
  std::vector<uint8_t> log = battle.ToByteArray();
  // The size is known only after serializing. A log of exactly the limit passes, and the throw
  // leaves the caller with no bytes to keep.
  if (log.size() > base::Limits::kFightLogBytes) throw Refusal(Refusal::kFightTooLarge);
  return log;
}

msg::PBUserBaseData Snapshot::Base(const Player& player, const GameRules& rules, int64_t now) {
  msg::PBUserBaseData base;
  base.SetName(Bounded(player.name, base::Limits::kNameChars));
  base.SetMail(static_cast<int32_t>(player.mails.size()));
  base.SetLevel(player.level);
  base.SetExp(player.exp);
  base.SetMoney(player.money);
  base.SetDollar(player.dollar);
  base.SetPower(player.power);
  base.SetLeadership(rules.Leadership(player.level));
  base.SetFriendpoint(player.friendPoint);
  base.SetPowertime(rules.StaminaClock(player, now));
  base.SetLuckyPoint(player.luckyPoint);
  base.SetFriendNumMax(player.friendMax);
  base.SetBagCapacity(player.bagCapacity);
  // Counted as the mailbox counts: every application, and the other mails not yet read.
  base.SetNoReadMail(static_cast<int32_t>(std::count_if(player.mails.begin(), player.mails.end(), [](const auto& m) {
    return m.type == GameRules::kMailFriendRequest || m.state == GameRules::kMailUnread;
  })));
  // Counts the states as stored: a task that has just become claimable shows here only if
  // RefreshTasks ran first, as CollectGoods and FinishTask do.
  base.SetNoGetQuest(static_cast<int32_t>(std::count_if(
      player.tasks.begin(), player.tasks.end(), [](const auto& t) { return t.state == GameRules::kTaskClaimable; })));
  if (player.fight.missionId != 0 && !player.fight.log.empty()) {
    msg::DataBattle battle;
    try {
      battle.ParseFrom(player.fight.log);
      // The name inside a kept log is cut like the others. The check keeps an absent name absent
      // instead of sending an empty one.
      if (battle.HasFriendname()) battle.SetFriendname(Bounded(battle.Friendname(), base::Limits::kNameChars));
      // Comes last in the try block, so a log that throws while parsing leaves the reply without
      // battle data.
      base.SetLastBattleData(battle);
    } catch (const std::exception&) {
      // A kept log that no longer parses is no unfinished fight.
    }
    // The resumed fight counts its own drops again as it is replayed.
    for (const auto& drop : player.fight.drops) {
      // Only drops from rounds before the saved one are sent: with the fight at round 3, those of
      // rounds 1 and 2 go out and one of round 3 is left to the replay.
      if (drop.round >= player.fight.round) continue;
      msg::DropBag bag;
      bag.SetType(drop.type);
      bag.SetValue(drop.value);
      base.AddBeforeDrops(std::move(bag));
    }
  }
  // Seconds until the next free draw, never negative. If the wait ends 600 seconds from now, the
  // flag is 0 and the countdown 600; once it has passed, they are 1 and 0.
  const int64_t freeIn = std::max<int64_t>(0, player.freeDrawTime + GameRules::kFreeDrawSeconds - now);
  base.SetIfFreeGamble(freeIn == 0 ? 1 : 0);
  base.SetFreeCD(freeIn);
  base.SetPvptimes(player.pvpLeft);
  base.SetPurchaseDollar(player.purchaseDollar);
  // Whole 24-hour spans since the first login, not calendar days: 86399 seconds give 0 and 90000
  // give 1. A first login later than now gives 0.
  base.SetDaysAfterFirstLogin(static_cast<int32_t>(std::max<int64_t>(0, now - player.firstLogin) / kDaySeconds));
  base.SetFinish_step(player.finishStep);
  return base;
}

msg::PBUserBagData Snapshot::Bag(const Player& player) {
  msg::PBUserBagData bag;
  bag.SetBagCapacity(player.bagCapacity);
  for (const auto& card : player.cards) {
    msg::CardInfo info;
    info.SetCardId(card.id);
    info.SetTemplateId(card.templateId);
    info.SetLevel(card.level);
    info.SetSkill_level(card.skillLevel);
    info.SetAdd_quality_att(card.attackTimes);
    info.SetAdd_quality_hp(card.hpTimes);
    info.SetCurLevExp(card.exp);
    // The team holds card ids in order, and a card's place in it fills both fields below: with
    // team 40, 12, 7, card 12 gets 1, and a card outside the team gets -1.
    const auto at = std::find(player.team.begin(), player.team.end(), card.id);
    info.SetMemberID(at == player.team.end() ? -1 : static_cast<int32_t>(at - player.team.begin()));
    info.SetFightIndex(at == player.team.end() ? -1 : static_cast<int32_t>(at - player.team.begin()));
    bag.AddCardInfo(std::move(info));
  }
  for (const auto& [id, count] : player.items) {
    // An item used up may stay in the map with a count of zero; it is not listed.
    if (count <= 0) continue;
    msg::ItemInfo item;
    item.SetItemId(id);
    item.SetCount(count);
    bag.AddItemInfo(std::move(item));
  }
  return bag;
}

msg::PBUserCopyData Snapshot::Copy(const Player& player, const GameRules& rules) {
  const GameTables& tables = rules.tables();
  msg::PBUserCopyData copy;
  for (const int32_t id : GameTables::Ids(tables.Copy())) {
    // The id comes from this same table, so the row is dereferenced without a null check.
    const Tab_Copy& chapter = *tables.Copy().Find(id);
    if (chapter.GetCopyTypebyIndex(0) == 0) continue;
    // Activity chapters are the same for every account; their times are the row's, not a clock's.
    msg::CopyInfo info;
    info.SetCopyId(id);
    const bool open = GameRules::ActivityOpen(chapter);
    info.SetStart_rest_time(chapter.get_Starttime());
    info.SetClose_rest_time(open ? chapter.get_Times() : 0);
    for (int i = 0; i < Tab_Copy::kSubcopyLength; ++i) {
      const int32_t stage = chapter.GetSubcopybyIndex(i);
      if (stage <= 0) continue;
      msg::MissionInfo mission;
      mission.SetBattleId(stage);
      const auto found = player.stages.find(stage);
      // A stage with no entry for the player is still listed, with count 0, so the chapter goes
      // out with its full set of stages.
      mission.SetCount(found == player.stages.end() ? 0 : found->second);
      info.AddSubcopys(std::move(mission));
    }
    copy.AddActivityCopy(std::move(info));
  }
  for (const auto& [stage, count] : player.stages) {
    // Stages of activity chapters share the player's map with the normal ones and are kept out of
    // the normal list here.
    if (rules.ActivityChapterOf(stage)) continue;
    msg::MissionInfo mission;
    mission.SetBattleId(stage);
    mission.SetCount(count);
    copy.AddNormalCopy(std::move(mission));
  }
  return copy;
}

msg::PBFriend Snapshot::FriendOf(const Player& me, const Player& other, const GameTables& tables, int64_t now) {
  msg::PBFriend record;
  record.SetGuid(other.accountId);
  record.SetName(Bounded(other.name, base::Limits::kNameChars));
  record.SetLevel(other.level);
  // Whole hours since last seen: 7199 seconds give 1. A lastSeen of 0 means never seen and gives
  // -1, which keeps it apart from 0, less than an hour ago.
  record.SetLast_online_hours(
      other.lastSeen > 0 ? static_cast<int32_t>(std::max<int64_t>(0, now - other.lastSeen) / kHourSeconds) : -1);
  const Player::Friend* link = nullptr;
  for (const auto& f : me.friends)
    if (f.id == other.accountId) link = &f;
  // Days are counted from the epoch, the same division GivePower stores in gaveDay, so the two
  // must change together. The gift opens again when the day number changes, not 24 hours after the
  // last one.
  const int64_t today = now / kDaySeconds;
  record.SetCan_give_power(link && link->gaveDay != today ? 1 : 0);
  record.SetCan_get_power(link && link->giftWaiting > 0 ? 1 : 0);
  record.SetGive_power_day(link ? static_cast<int32_t>(link->gaveDay) : -1);
  record.SetAccept_power_day(0);
  if (!other.team.empty()) {
    // The first team member is the card on loan. With an empty team, or an id that matches no
    // card, the card fields stay unset.
    if (const Player::Card* leader = other.FindCard(other.team.front())) {
      record.SetAssist_card_guid(leader->id);
      record.SetAssist_card_templet_id(leader->templateId);
      record.SetAssist_card_level(leader->level);
      record.SetAssist_card_skill_id(
          GameTables::Or(tables.Card().Find(leader->templateId), 0, &Tab_Card::get_SkillVol));
      record.SetAssist_card_att_times(leader->attackTimes);
      record.SetAssist_card_hp_times(leader->hpTimes);
      record.SetAssist_card_skill_lev(leader->skillLevel);
    }
  }
  record.SetAssist_friendship_num(link ? link->friendship : 0);
  record.SetAssist_is_my_friend(link ? 1 : 0);
  return record;
}

msg::PBMail Snapshot::MailRecord(const Player::Mail& mail, const Player* sender, const GameTables& tables) {
  msg::PBMail record;
  record.SetMail_id(mail.id);
  record.SetType(mail.type);
  // Null for system mail, a sender gone or one without a team; the icon then falls back to 0 and
  // no card is described.
  const Player::Card* leader = sender && !sender->team.empty() ? sender->FindCard(sender->team.front()) : nullptr;
  if (mail.type == GameRules::kMailSystem) {
    // Only a card has a template to show as icon; for other goods itemValue is an amount, not an
    // id.
    record.SetIcon_id(mail.itemType == kGoodsCard ? mail.itemValue : 0);
  } else {
    record.SetIcon_id(leader ? leader->templateId : 0);
  }
  // An applicant shows the card it would lend.
  if (mail.type == GameRules::kMailFriendRequest && leader) {
    record.SetAssist_card_guid(leader->id);
    record.SetAssist_card_templet_id(leader->templateId);
    record.SetAssist_card_level(leader->level);
    record.SetAssist_card_skill_id(GameTables::Or(tables.Card().Find(leader->templateId), 0, &Tab_Card::get_SkillVol));
    record.SetAssist_card_att_times(leader->attackTimes);
    record.SetAssist_card_hp_times(leader->hpTimes);
    record.SetAssist_card_skill_lev(leader->skillLevel);
  }
  record.SetFrom(Bounded(mail.from, base::Limits::kNameChars));
  record.SetLevel(mail.fromLevel);
  record.SetFriend_id(mail.fromId);
  record.SetContent(Bounded(mail.content, base::Limits::kMailChars));
  // Stored in seconds, sent in milliseconds. The 64-bit factor matters: 1700000000 becomes
  // 1700000000000, far past 32 bits.
  record.SetFrom_time(mail.time * kMillisPerSecond);
  record.SetItem_type(mail.itemType);
  record.SetItem_value(mail.itemValue);
  record.SetState(mail.state);
  return record;
}
