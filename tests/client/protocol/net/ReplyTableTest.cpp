// Every reply id the receiver knows, through the dispatcher: each row encodes a reply, gives the
// model a small fixture, and checks what the reply wrote, that the callback ran once with true,
// that the waiting box went and that the sender is free again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "base/Ranges.h"
#include "battle/BattleRoundData.h"
#include "core/roots/BoxManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Script.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/PVPPlayerInfo.h"
#include "player/PurchaseInfo.h"
#include "player/UserFriend.h"
#include "player/UserTask.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetPrefKeys.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "screens/world/GiftWindow.h"
#include "screens/world/PurchaseHelper.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"

using namespace card_net;
namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Bytes = std::vector<uint8_t>;

namespace {

// Stands in for the main window's top bar.
class TopBarProbe : public eng::Script<TopBarProbe> {
 public:
  // Binds the refresh message's name to the counting method, so a refresh sent to the object that
  // carries this script shows up as a number the rows can check.
  static void Messages(eng::MessageTable<TopBarProbe>& t) {
    t.On(std::string(Obj_MyselfPlayer::RefreshTopBarMessage), &TopBarProbe::refreshTopBar);
  }
  void refreshTopBar() { ++refreshes; }
  // Put back to 0 before each row, so it counts the refreshes of one reply and can be compared
  // with Row::refreshes directly.
  int refreshes = 0;
};

// Several values are derived from the guid so that a row can tell which record it is looking at:
// guid 2 gives level 12, and guid 4 gives the assist card guid 400. Both stamina flags are off
// unless the row asks for them.
msg::PBFriend Friend(int64_t guid, const std::string& name, int32_t canGive = 0, int32_t canGet = 0) {
  msg::PBFriend record;
  record.SetGuid(guid);
  record.SetName(name);
  record.SetLevel(static_cast<int32_t>(guid) + 10);
  record.SetCan_give_power(canGive);
  record.SetCan_get_power(canGet);
  record.SetAssist_card_guid(guid * 100);
  record.SetAssist_card_templet_id(1001);
  record.SetAssist_is_my_friend(1);
  return record;
}

// Only the guid and the template differ between the cards the rows send. The other values are
// fixed at plausible ones, so that the bag record is readable and a row can identify a card by its
// guid alone.
msg::CardInfo CardInfoOf(int64_t guid, int32_t templateId) {
  msg::CardInfo card;
  card.SetCardId(guid);
  card.SetTemplateId(templateId);
  card.SetLevel(1);
  card.SetSkill_level(1);
  card.SetCurLevExp(0);
  card.SetMemberID(-1);
  return card;
}

msg::ItemInfo Item(int32_t id, int32_t count) {
  msg::ItemInfo item;
  item.SetItemId(id);
  item.SetCount(count);
  return item;
}

// With no cards given, the record still carries its capacity and any items. That is a different
// case from a reply with no bag record at all, and the rows check the two separately.
msg::PBUserBagData Bag(const std::vector<msg::CardInfo>& cards, const std::vector<msg::ItemInfo>& items = {}) {
  msg::PBUserBagData bag;
  bag.SetBagCapacity(50);
  for (const auto& card : cards) bag.AddCardInfo(card);
  for (const auto& item : items) bag.AddItemInfo(item);
  return bag;
}

// Money is the value the rows vary: each picks its own amount, and finding that amount in the
// model afterwards shows that the base data was applied.
msg::PBUserBaseData Base(int32_t money, int32_t power = 40) {
  msg::PBUserBaseData base;
  base.SetName("Hero");
  base.SetMail(0);
  base.SetLevel(10);
  base.SetExp(250);
  base.SetMoney(money);
  base.SetDollar(60);
  base.SetPower(power);
  base.SetLeadership(30);
  base.SetFriendpoint(7);
  return base;
}

// The content is built from the sender, so "Ann" gives "hello Ann". A row can thus check that a
// mail's text stayed with its mail after the list was reordered.
msg::PBMail Mail(int64_t id, int32_t type, const std::string& from) {
  msg::PBMail mail;
  mail.SetMail_id(id);
  mail.SetType(type);
  mail.SetIcon_id(1001);
  mail.SetFrom(from);
  mail.SetContent("hello " + from);
  mail.SetState(1);
  return mail;
}

// The progress is twice the template id, so task 4 carries 8 and a mix-up between tasks shows in
// the value.
msg::PBTask Task(int32_t templetId, int32_t state) {
  msg::PBTask task;
  task.SetTemplet_id(templetId);
  task.SetProcess(templetId * 2);
  task.SetState(state);
  return task;
}

// The price is passed on as text, exactly as given, which lets a row send one that is not a
// number. The product id and the amount follow from the goods id: goods 2 becomes "p2" with 20
// pieces.
msg::ProductInfo Product(int32_t goodsId, const std::string& price) {
  msg::ProductInfo product;
  product.SetGoodsId(goodsId);
  product.SetProductId("p" + std::to_string(goodsId));
  product.SetGoodsIcon("icon");
  product.SetGoodsNumber(goodsId * 10);
  product.SetGoodsPrice(price);
  product.SetGoodsName("Diamonds");
  return product;
}

// The name holds the guid, as in "Rival 51", so a lookup by guid can be checked against the name
// it returns.
msg::PVPUserBaseData Opponent(int64_t guid, int32_t rank) {
  msg::PVPUserBaseData info;
  info.SetNGuid(guid);
  info.SetName("Rival " + std::to_string(guid));
  info.SetNTempleID(1002);
  info.SetNLevel(8);
  info.SetNRank(rank);
  info.SetNFight(900);
  return info;
}

// Serves the three recognised verification replies and the unrecognised one, which share these
// four setters. The order id must equal the one Verifying stores, since the replies name the order
// they answer.
template <class T>
Bytes VerificationBytes(int32_t result, int32_t dollars) {
  T reply;
  reply.SetResult(result);
  reply.SetPlayerDollar(dollars);
  reply.SetGoodsId(1);
  reply.SetOrderId("o");
  return reply.ToByteArray();
}

// The order the verification replies name is the one being verified.
void Verifying(Obj_MyselfPlayer&) { PurchaseHelper::Instance().order.orderId = std::string("o"); }

// A fight reply carrying only its battle log: the snapshot records stay off the wire.
Bytes FightReplyBytes(int32_t winIdx, int32_t addExp) {
  // A win index of 0 is read back as a won fight and 1 as a lost one. The experience is the value
  // that rows look for in the replay model.
  msg::DataBattle battle;
  battle.SetWin_idx(winIdx);
  battle.SetMissionID(5);
  battle.SetRound_count(1);
  battle.SetAdd_exp(addExp);
  const Bytes log = battle.ToByteArray();
  // Reserved first: GCC 12 takes the insert's growth out of a two-byte vector for an access past it
  // (a false -Warray-bounds at -O2).
  Bytes body;
  body.reserve(2 + log.size());
  body.push_back(0x0A);
  // The length goes into a single byte, which is enough for a battle of four small numbers. A
  // battle with more in it would need a longer length field, as the cast keeps just the low eight
  // bits.
  body.push_back(static_cast<uint8_t>(log.size()));
  body.insert(body.end(), log.begin(), log.end());
  return body;
}

// Cards owned before the reply.
void Own(Obj_MyselfPlayer& me, const std::vector<int64_t>& guids) {
  // Puts the cards straight into the bag list, past the code that applies a reply, so that the
  // fixture does not depend on what is being tested. A guid given several times becomes several
  // separate cards, which the sale row relies on.
  for (const int64_t guid : guids) {
    auto card = std::make_shared<Games::LogicObject::UserCardItem>();
    card->cardGuid = guid;
    card->templateID = 1001;
    me.cardBagList.push_back(card);
  }
}

// Appends to the list in the order given and keeps repeated guids, so a row can set up two friends
// with the same guid.
void Befriend(Obj_MyselfPlayer& me, const std::vector<msg::PBFriend>& friends) {
  for (const auto& record : friends) me.friendList.push_back(std::make_shared<UserFriend>(record));
}

std::vector<int64_t> Guids(const Obj_MyselfPlayer& me) {
  std::vector<int64_t> out;
  for (const auto& card : me.cardBagList) out.push_back(card->cardGuid);
  // Sorted so that the rows compare which cards are in the bag and not where they stand. Repeated
  // guids stay in the result, so the number of copies is compared too.
  std::sort(out.begin(), out.end());
  return out;
}

// Left in list order, unlike Guids, because the order is part of what is checked: after the first
// of two friends with guid 1 is removed, the row expects 2, then 1.
std::vector<int64_t> FriendGuids(const Obj_MyselfPlayer& me) {
  std::vector<int64_t> out;
  for (const auto& user : me.friendList) out.push_back(user->guid);
  return out;
}

// Position of the first log line that starts with the text, or -1.
int LogLine(const std::string& start) {
  const auto entries = eng::Debug::Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test that does not scan the rest of the line.
    if (entries[i].message.rfind(start, 0) == 0) return static_cast<int>(i);
  }
  // As -1 is smaller than any position, a missing line would pass as the earlier one in an order
  // check. A row that compares two positions needs the earlier line to be present for the
  // comparison to mean anything.
  return -1;
}

// Position of the first error line that holds the text, or -1.
int LogLineHolding(const std::string& text) {
  const auto entries = eng::Debug::Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Unlike LogLine this matches anywhere in the line but skips entries that are not errors, so
    // an ordinary log line with the same words does not count.
    if (entries[i].type == eng::LogType::Error && entries[i].message.find(text) != std::string::npos)
      return static_cast<int>(i);
  }
  return -1;
}

// Starts of the lines logged when base data and a bag are applied. Where both records lead to the
// same final model whatever their order, the positions of these lines are what shows which was
// applied first.
constexpr const char* kBaseLog = "Base data:";
constexpr const char* kBagLog = "Bag holds";

// One case of the table. The loop runs given on a new model, builds the reply, dispatches it and
// then runs expect, followed by the checks common to all rows. The last three fields have
// defaults, so most rows stop after expect; as they are filled by position, a row that sets
// refreshes must spell out callsBack and popup as well.
struct Row {
  const char* name;
  int32_t id;
  std::function<Bytes()> reply;
  // Runs before the log is cleared, so whatever it causes to be logged does not disturb the
  // positions or the error count that expect looks at.
  std::function<void(Obj_MyselfPlayer&)> given;
  std::function<void(Obj_MyselfPlayer&)> expect;
  // False covers two outcomes: the server error runs the callback with false, while a reply that
  // is not recognised does not run it at all. The loop tells them apart by the id.
  bool callsBack = true;
  int32_t popup = 0;  // the pop-up open after the reply; 0: no box at all
  int refreshes = 0;  // refreshTopBar messages that reached the main window
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // Stands in where a row needs no fixture or no check of the model. The loop calls given and
  // expect without testing them, and calling an empty std::function would throw.
  const auto none = [](Obj_MyselfPlayer&) {};

  // The account id is expected in two places: on the model as a number and in the stored
  // preferences as the text "77".
  rows.push_back({"login", 20003,
                  [] {
                    msg::SCLoginRet reply;
                    reply.SetAccountId(77);
                    reply.SetState(0);
                    reply.SetGiftison(1);
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(eng::PlayerPrefs::GetString(std::string(NetPrefKeys::LastServerAccountIdKey)), "77");
                    EXPECT_EQ(me.giftIsOn, 1);
                    EXPECT_EQ(me.accountID, 77);
                  }});
  rows.push_back({"user data", 20008,
                  [] {
                    msg::SCAskUserData reply;
                    reply.SetBaseData(Base(1234));
                    reply.SetBagData(Bag({CardInfoOf(5, 1001)}));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 1234);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{5});
                  }});
  rows.push_back({"stage fight", 20021, [] { return FightReplyBytes(0, 30); }, none,
                  [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.battleRoundData->addExp, 30); }});
  // Sends the opposite win index from the stage fight and another amount of experience, so that a
  // lost fight is covered too.
  rows.push_back({"ranked fight", 20023, [] { return FightReplyBytes(1, 12); }, none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_FALSE(me.battleRoundData->isWin);
                    EXPECT_EQ(me.battleRoundData->addExp, 12);
                  }});
  // The bag in the reply is the complete new bag, not an addition: card 1, owned before, must be
  // gone once 6 and 7 arrive.
  rows.push_back({"team change", 20025,
                  [] {
                    msg::SCChangeMember reply;
                    reply.SetIssuccess(1);
                    reply.SetBagData(Bag({CardInfoOf(6, 1001), CardInfoOf(7, 1002)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Own(me, {1}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(Guids(me), (std::vector<int64_t>{6, 7}));
                  }});

  // Card 1 is used up by the level-up and is missing from the bag in the reply, so the bag shrinks
  // from 1 and 2 to 2. The log positions check that the base data goes in ahead of the bag.
  rows.push_back({"level-up: base, then bag", 20027,
                  [] {
                    msg::SCCardCombiningRet reply;
                    reply.SetCombine_result(1);
                    reply.SetBaseData(Base(800));
                    reply.SetBagData(Bag({CardInfoOf(2, 1001)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Own(me, {1, 2});
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 800);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{2});
                    EXPECT_LT(LogLine(kBaseLog), LogLine(kBagLog));
                  }});
  // The reply carries full base data, a bag and an item count on purpose, although its result is
  // 0. None of it may reach the model: the money stays 5, both cards stay, and the item count
  // stays 3 rather than 9. The callback still hears true, because the reply itself was understood.
  rows.push_back({"level-up refused", 20027,
                  [] {
                    msg::SCCardCombiningRet reply;
                    reply.SetCombine_result(0);
                    reply.SetBaseData(Base(800));
                    reply.SetBagData(Bag({CardInfoOf(2, 1001)}, {Item(10000, 9)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Own(me, {1, 2});
                    me.money = 5;
                    me.itemList.push_back(std::make_shared<Games::LogicObject::UserItem>(10000, 3));
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 5);
                    EXPECT_EQ(Guids(me), (std::vector<int64_t>{1, 2}));
                    EXPECT_EQ(me.GetItemCountByType(Obj_MyselfPlayer::ItemType::AttackTraining), 3);
                    EXPECT_EQ(LogLine(kBaseLog), -1);
                  }});
  // The same two records as in the level-up, but applied in the opposite order. Anyone merging the
  // handling of the two replies has to keep that difference, as this row and the level-up row each
  // pin their own.
  rows.push_back({"evolution: bag, then base", 20029,
                  [] {
                    msg::SCCardEvolveRet reply;
                    reply.SetEvolve_result(1);
                    reply.SetBagData(Bag({CardInfoOf(9, 1002)}));
                    reply.SetBaseData(Base(700));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Own(me, {1, 2});
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 700);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{9});
                    // Checks that the bag line exists first, since a missing line is -1 and would
                    // satisfy the comparison below.
                    EXPECT_GE(LogLine(kBagLog), 0);
                    EXPECT_LT(LogLine(kBagLog), LogLine(kBaseLog));
                  }});
  // Items travel inside the bag record. The ids 10000 and 10001 are read back through the model as
  // the attack and the HP training items, with the counts 4 and 2 as sent.
  rows.push_back({"training: base, then bag, item counts", 20031,
                  [] {
                    msg::SCCardStrengthenRet reply;
                    reply.SetStreng_result(1);
                    reply.SetBaseData(Base(600));
                    reply.SetBagData(Bag({CardInfoOf(1, 1001)}, {Item(10000, 4), Item(10001, 2)}));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 600);
                    EXPECT_EQ(me.GetItemCountByType(Obj_MyselfPlayer::ItemType::AttackTraining), 4);
                    EXPECT_EQ(me.GetItemCountByType(Obj_MyselfPlayer::ItemType::HpTraining), 2);
                    EXPECT_GE(LogLine(kBaseLog), 0);
                    EXPECT_LT(LogLine(kBaseLog), LogLine(kBagLog));
                  }});

  // Ann has the same guid as the friend already held. The list must receive a new object instead
  // of having the old one updated, because curFriend shares the old one and a screen that holds it
  // keeps seeing the name "Old".
  rows.push_back({"friend list; a held friend keeps its values", 20033,
                  [] {
                    msg::SCFriendsList reply;
                    reply.SetFriends_num(2);
                    reply.SetFriends_max(30);
                    reply.AddFriendsList(Friend(1, "Ann", 1, 0));
                    reply.AddFriendsList(Friend(2, "Bo", 0, 1));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Befriend(me, {Friend(1, "Old")});
                    me.curFriend = me.friendList.front();
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.friendNumMax, 30);
                    // Stops this lambda if the list is not as expected, since the lines below
                    // index into it. An ASSERT in a lambda leaves the lambda and nothing more, so
                    // the loop still goes on to the common checks.
                    ASSERT_EQ(FriendGuids(me), (std::vector<int64_t>{1, 2}));
                    EXPECT_EQ(me.friendList[0]->name, "Ann");
                    EXPECT_TRUE(me.friendList[0]->canGivePower);
                    EXPECT_FALSE(me.friendList[0]->canGetPower);
                    EXPECT_TRUE(me.friendList[1]->canGetPower);
                    EXPECT_EQ(me.friendList[1]->level, 12);
                    ASSERT_TRUE(me.curFriend);
                    EXPECT_EQ(me.curFriend->name, "Old");
                  }});
  // A reply with no friends in it empties the list rather than leaving the earlier friends in
  // place, and the maximum is still taken over.
  rows.push_back({"empty friend list", 20033,
                  [] {
                    msg::SCFriendsList reply;
                    reply.SetFriends_num(0);
                    reply.SetFriends_max(25);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Befriend(me, {Friend(1, "Ann")}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_TRUE(me.friendList.empty());
                    EXPECT_EQ(me.friendNumMax, 25);
                  }});
  rows.push_back({"friend search", 20035,
                  [] {
                    msg::SCSearchFriend reply;
                    reply.SetFriend_info(Friend(42, "Cy"));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    ASSERT_TRUE(me.searchFriend);
                    EXPECT_EQ(me.searchFriend->guid, 42);
                    EXPECT_EQ(me.searchFriend->name, "Cy");
                  }});
  // An empty body is a valid answer. The earlier result is replaced by a blank friend, not by
  // null, so code that reads searchFriend recognises a failed search by the guid 0.
  rows.push_back({"friend search without a result", 20035, [] { return Bytes{}; },
                  [](Obj_MyselfPlayer& me) { me.searchFriend = std::make_shared<UserFriend>(Friend(42, "Cy")); },
                  [](Obj_MyselfPlayer& me) {
                    ASSERT_TRUE(me.searchFriend);
                    EXPECT_EQ(me.searchFriend->guid, 0);
                    EXPECT_EQ(me.searchFriend->name, "");
                  }});
  // Both friends start with the flag set, so the row shows that it is cleared for the friend named
  // in the reply and left alone for the other.
  rows.push_back({"stamina given", 20037,
                  [] {
                    msg::SCGiveFriendPower reply;
                    reply.SetFriend_guid(1);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Befriend(me, {Friend(1, "Ann", 1), Friend(2, "Bo", 1)});
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_FALSE(me.friendList[0]->canGivePower);
                    EXPECT_TRUE(me.friendList[1]->canGivePower);
                  }});
  // The reply holds the new stamina total, not the amount gained, so 55 is stored as it is. It
  // also names the friend whose gift was collected, and the top bar is told to refresh once.
  rows.push_back({"stamina collected", 20039,
                  [] {
                    msg::SCGetFriendPower reply;
                    reply.SetFriend_guid(2);
                    reply.SetNew_power_num(55);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Befriend(me, {Friend(1, "Ann", 0, 1), Friend(2, "Bo", 0, 1)});
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.power, 55);
                    EXPECT_TRUE(me.friendList[0]->canGetPower);
                    EXPECT_FALSE(me.friendList[1]->canGetPower);
                  },
                  true, 0, 1});
  // The guid matches nobody in the list. The stamina is still stored and the top bar refreshed,
  // and the friend who is in the list keeps the flag.
  rows.push_back({"stamina collected from a stranger", 20039,
                  [] {
                    msg::SCGetFriendPower reply;
                    reply.SetFriend_guid(99);
                    reply.SetNew_power_num(56);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Befriend(me, {Friend(1, "Ann", 0, 1)}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.power, 56);
                    EXPECT_TRUE(me.friendList[0]->canGetPower);
                  },
                  true, 0, 1});
  // These two states open the pop-up for friend requests. The lambda copies the state, as it runs
  // long after this loop and its variable are gone.
  for (const int32_t state : {2, 3}) {
    rows.push_back({"friend request answered", 20041,
                    [state] {
                      msg::SCADDFriend reply;
                      reply.SetState(state);
                      return reply.ToByteArray();
                    },
                    none, none, true, Obj_MyselfPlayer::kAddFriendPopup});
  }
  // The states on either side of 2 and 3, for which the reply is accepted and the callback run,
  // but no box may stay open.
  for (const int32_t state : {0, 1, 4}) {
    rows.push_back({"friend request, nothing to say", 20041,
                    [state] {
                      msg::SCADDFriend reply;
                      reply.SetState(state);
                      return reply.ToByteArray();
                    },
                    none, none});
  }
  // Guid 1 is in the list twice. One removal takes out one entry, the earlier, so the guids 1, 2,
  // 1 become 2, 1.
  rows.push_back({"friend removed: the first with that guid", 20043,
                  [] {
                    msg::SCDeleteFriend reply;
                    reply.SetFriend_guid(1);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Befriend(me, {Friend(1, "Ann"), Friend(2, "Bo"), Friend(1, "Ann")});
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(FriendGuids(me), (std::vector<int64_t>{2, 1}));
                  }});
  rows.push_back({"removal of a stranger", 20043,
                  [] {
                    msg::SCDeleteFriend reply;
                    reply.SetFriend_guid(99);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Befriend(me, {Friend(1, "Ann")}); },
                  [](Obj_MyselfPlayer& me) { EXPECT_EQ(FriendGuids(me), std::vector<int64_t>{1}); }});
  // As with the friend list, the candidates are replaced by new objects while curAssistFriend
  // keeps the earlier one alive with its old name. The friend with guid 4 brings the assist card
  // 400.
  rows.push_back({"assist candidates", 20045,
                  [] {
                    msg::SCGetRandomAssistanceList reply;
                    reply.AddAssistanceList(Friend(3, "Di"));
                    reply.AddAssistanceList(Friend(4, "Ed"));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    me.assistFriendList.push_back(std::make_shared<AssistFriend>(Friend(1, "Old")));
                    me.curAssistFriend = me.assistFriendList.front();
                  },
                  [](Obj_MyselfPlayer& me) {
                    ASSERT_EQ(me.assistFriendList.size(), 2u);
                    EXPECT_EQ(me.assistFriendList[0]->name, "Di");
                    EXPECT_EQ(me.assistFriendList[1]->cardGuid, 400);
                    EXPECT_TRUE(me.assistFriendList[1]->isMyFriend);
                    EXPECT_EQ(me.curAssistFriend->name, "Old");
                  }});
  // Each guid in the reply removes one card and no more. Owned are 1, 1, 1, 2, 3 and sold are 1,
  // 1, 2, 99: two of the three copies of 1 go, then 2, and 99 matches nothing, which leaves 1 and
  // 3.
  rows.push_back({"sale naming a guid twice", 20048,
                  [] {
                    msg::SCSellCard reply;
                    for (const int64_t guid : {1, 1, 2, 99}) reply.AddCard_guid(guid);
                    reply.SetNew_money(4321);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Own(me, {1, 1, 1, 2, 3});
                    me.teamCards[0] = 1;
                    me.battleArray[0] = 2;
                    me.updateMaterials[0] = me.cardBagList[3];
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(Guids(me), (std::vector<int64_t>{1, 3}));
                    EXPECT_EQ(me.money, 4321);
                    // The team and the battle line-up store guids, and the sale does not touch
                    // them, not even the entry for card 2, which has left the bag.
                    EXPECT_EQ(me.teamCards[0], 1);
                    EXPECT_EQ(me.battleArray[0], 2);
                    // The slot shares ownership of the card, so the object outlives its removal
                    // from the bag and can still be read here.
                    ASSERT_TRUE(me.updateMaterials[0]);
                    EXPECT_EQ(me.updateMaterials[0]->cardGuid, 2);
                  }});
  // This reply opens the pop-up mapped to its error type and ends the request as refused, so the
  // callback runs with false.
  rows.push_back({"server error", 20049,
                  [] {
                    msg::SCErrorMsg reply;
                    reply.SetType(15);  // mapped to Popup row 7
                    return reply.ToByteArray();
                  },
                  none, none, false, 7});
  // Mails of type 2 go to the front and the others to the back, so the arrivals 11, 12, 13, 14
  // build up as 11; then 12, 11; then 12, 11, 13; then 14, 12, 11, 13. Among the friend requests
  // the last to arrive therefore comes first. The mail of type 3 loses its own sender text to the
  // system one.
  rows.push_back({"mails: friend requests first; the system sender", 20051,
                  [] {
                    msg::SCMailList reply;
                    reply.AddPbMail(Mail(11, 1, "Ann"));
                    reply.AddPbMail(Mail(12, 2, "Bo"));
                    reply.AddPbMail(Mail(13, 3, "Someone"));
                    reply.AddPbMail(Mail(14, 2, "Cy"));
                    reply.SetIsfull(1);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    me.curMail->content = "held";
                    me.friendMailIsFull = 1;
                  },
                  [](Obj_MyselfPlayer& me) {
                    std::vector<int64_t> ids;
                    for (const auto& mail : me.mailList) ids.push_back(mail->mailId);
                    ASSERT_EQ(ids, (std::vector<int64_t>{14, 12, 11, 13}));
                    EXPECT_EQ(me.mailList[3]->from, MailInfo::kSystemSenderText);
                    EXPECT_EQ(me.mailList[0]->from, "Cy");
                    EXPECT_EQ(me.mailList[2]->content, "hello Ann");
                    EXPECT_EQ(me.mailIsFull, 1);
                    // The reply does not set this flag, so the 1 from the fixture must turn into 0
                    // instead of surviving from an earlier reply.
                    EXPECT_EQ(me.friendMailIsFull, 0);
                    EXPECT_EQ(me.curMail->content, "held");
                  }});
  // These replies need to be readable and to end the request, but they change nothing: the money
  // set before stays 3.
  for (const int32_t id : {20054, 20056, 20058, 20062}) {
    rows.push_back({"mail answer, parsed only", id,
                    [] {
                      msg::SCMailRead reply;  // the four share one field, State
                      reply.SetState(1);
                      return reply.ToByteArray();
                    },
                    [](Obj_MyselfPlayer& me) { me.money = 3; }, [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.money, 3); }});
  }
  rows.push_back({"goods of a system mail", 20060,
                  [] {
                    msg::SCMailSystem reply;
                    reply.SetItem_type(1);
                    reply.SetBaseData(Base(900));
                    reply.SetBagData(Bag({CardInfoOf(8, 1001)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Own(me, {1}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 900);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{8});
                  }});
  // With no bag in the reply, the cards already owned must stay. The missing "Bag holds" line
  // shows that no bag was applied at all, as opposed to one that happened to leave the same cards.
  rows.push_back({"goods of a system mail, empty bag record", 20060,
                  [] {
                    msg::SCMailSystem reply;
                    reply.SetItem_type(1);
                    reply.SetBaseData(Base(901));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Own(me, {1}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 901);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{1});
                    EXPECT_EQ(LogLine(kBagLog), -1);
                  }});
  // Base data and bag are applied as in other replies, but this one also refreshes the top bar,
  // hence the 1 at the end of the row.
  rows.push_back({"game-master command", 20064,
                  [] {
                    msg::SCGMcmds reply;
                    reply.SetResult(0);
                    reply.SetBaseData(Base(999));
                    reply.SetBagData(Bag({CardInfoOf(4, 1001)}));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 999);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{4});
                  },
                  true, 0, 1});
  // Tasks in state 1 go to the front and the others to the back: 1; then 2, 1; then 2, 1, 3; then
  // 4, 2, 1, 3. Task 999 has no Quest row to take its name and rewards from and is left out, even
  // though it could be claimed.
  rows.push_back({"tasks: claimable first; one without a Quest row", 20066,
                  [] {
                    msg::SCTaskList reply;
                    reply.AddPbTask(Task(1, 0));  // A
                    reply.AddPbTask(Task(2, 1));  // B
                    reply.AddPbTask(Task(999, 1));
                    reply.AddPbTask(Task(3, 0));  // C
                    reply.AddPbTask(Task(4, 1));  // D
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    std::vector<int32_t> ids;
                    for (const auto& task : me.taskList) ids.push_back(task->templetId);
                    ASSERT_EQ(ids, (std::vector<int32_t>{4, 2, 1, 3}));
                    const auto* quest = QvGame::Table::TableManager::GetQuestByID(4);
                    // Guards the reads below, which go through this pointer.
                    ASSERT_NE(quest, nullptr);
                    EXPECT_EQ(me.taskList[0]->name, quest->get_Name());
                    EXPECT_EQ(me.taskList[0]->rewardId, quest->get_RewardID());
                    EXPECT_EQ(me.taskList[0]->questValue, quest->get_QuestValue());
                    EXPECT_EQ(me.taskList[0]->process, 8);
                    EXPECT_EQ(me.taskList[2]->rewardGold,
                              QvGame::Table::TableManager::GetQuestByID(1)->get_RewardGold());
                  }});
  rows.push_back({"task claimed", 20069,
                  [] {
                    msg::SCFinishTask reply;
                    reply.SetTemplet_id(2);
                    reply.SetBagData(Bag({}, {Item(10001, 5)}));  // items only: the bag stays
                    reply.SetBaseData(Base(1500));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { Own(me, {1}); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.money, 1500);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{1});
                    // The bag record is present but has no cards, which is logged in its own words
                    // and does not empty the bag.
                    EXPECT_GE(LogLine("Bag data without cards"), 0);
                  }});
  rows.push_back({"shop purchase", 20071,
                  [] {
                    msg::SCShopRet reply;
                    reply.SetResult(0);
                    reply.SetBaseData(Base(111));
                    return reply.ToByteArray();
                  },
                  none, [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.money, 111); }});
  // The drawn templates replace the earlier result, and they keep the order of the reply: 1002
  // comes before 1001. The bag is again the complete one, with the card owned before and the two
  // new ones.
  rows.push_back({"draw", 20073,
                  [] {
                    msg::SCGambleRet reply;
                    reply.AddTemplateID(1002);
                    reply.AddTemplateID(1001);
                    reply.SetBaseData(Base(200));
                    reply.SetBagData(Bag({CardInfoOf(1, 1001), CardInfoOf(20, 1002), CardInfoOf(21, 1001)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    Own(me, {1});
                    me.lotteryResultIds = {7};
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.lotteryResultIds, (std::vector<int32_t>{1002, 1001}));
                    EXPECT_EQ(Guids(me), (std::vector<int64_t>{1, 20, 21}));
                    EXPECT_EQ(me.money, 200);
                  }});
  // The step is kept by the guide manager and not by the player model, so the check ignores the
  // model it is given. The reply's step 105 ends up as GUIDE_END.
  rows.push_back(
      {"tutorial step", 20075,
       [] {
         msg::SCGuide reply;
         reply.SetPlayer_guid(1);
         reply.SetFinish_step(105);
         return reply.ToByteArray();
       },
       none, [](Obj_MyselfPlayer&) { EXPECT_EQ(GuideManager::get_Instance()->guideStep, GuideManager::GUIDE_END); }});
  rows.push_back({"rename", 20078,
                  [] {
                    msg::SCChangeName reply;
                    reply.SetType(2);
                    return reply.ToByteArray();
                  },
                  none, [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.changeNameResult, 2); }});
  rows.push_back({"account bind", 20080,
                  [] {
                    msg::SCBindAccount reply;
                    reply.SetRetCode(3);
                    reply.SetAccountid(88);
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.loginRetCode, 3);
                    EXPECT_EQ(me.loginAccountId, 88);
                  }});
  // Starts without a list, which is a state of its own and not the same as an empty one, so the
  // reply has to create it. The score of -3000000000 lies below the smallest 32-bit value,
  // -2147483648, and so fails if it passes through a narrower type on the way.
  rows.push_back({"opponents, first list", 20082,
                  [] {
                    msg::SCAskPVPList reply;
                    reply.SetNHeroRank(12);
                    reply.SetNHeroPVPTimes(4);
                    reply.SetNHeroScore(-3000000000LL);
                    reply.AddUserInfo(Opponent(50, 11));
                    reply.AddUserInfo(Opponent(51, 13));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { ASSERT_FALSE(me.pvpPlayerInfoList); },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.pvpRank, 12);
                    EXPECT_EQ(me.pvpTimes, 4);
                    EXPECT_EQ(me.pvpScore, -3000000000LL);
                    ASSERT_TRUE(me.pvpPlayerInfoList);
                    ASSERT_EQ(me.pvpPlayerInfoList->size(), 2u);
                    const auto rival = me.GetPvPPlayerInfoByGuid(51);
                    ASSERT_TRUE(rival);
                    EXPECT_EQ(rival->rank, 13);
                    EXPECT_EQ(rival->name, "Rival 51");
                    // An unknown guid gives no opponent rather than some default one.
                    EXPECT_FALSE(me.GetPvPPlayerInfoByGuid(52));
                  }});
  rows.push_back({"opponents replace the earlier list", 20082,
                  [] {
                    msg::SCAskPVPList reply;
                    reply.SetNHeroRank(1);
                    reply.SetNHeroPVPTimes(0);
                    reply.SetNHeroScore(5);
                    reply.AddUserInfo(Opponent(60, 2));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    // The list has to be created before anything can be added to it, because a new
                    // model has none.
                    me.pvpPlayerInfoList.emplace();
                    me.pvpPlayerInfoList->push_back(
                        std::make_shared<Games::LogicObject::PVPPlayerInfo>(Opponent(50, 1)));
                    me.curPvpEnemy = me.pvpPlayerInfoList->front();
                  },
                  [](Obj_MyselfPlayer& me) {
                    ASSERT_EQ(me.pvpPlayerInfoList->size(), 1u);
                    EXPECT_FALSE(me.GetPvPPlayerInfoByGuid(50));
                    // The chosen opponent is a shared object, so it stays readable although the
                    // new list no longer contains it.
                    EXPECT_EQ(me.curPvpEnemy->guid, 50);
                  }});
  rows.push_back({"ranked shop score", 20085,
                  [] {
                    msg::SCAskScoreShopFresh reply;
                    reply.SetNScore(5);
                    return reply.ToByteArray();
                  },
                  none, [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.pvpScore, 5); }});
  // The score in the reply is the new balance and not the price paid: 400 becomes 1, not 399.
  rows.push_back({"ranked shop purchase", 20087,
                  [] {
                    msg::SCPVPShopRet reply;
                    reply.SetResult(1);
                    reply.SetBaseBagData(Bag({CardInfoOf(30, 1001)}));
                    reply.SetNScore(1);
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) { me.pvpScore = 400; },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.pvpScore, 1);
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{30});
                  }});
  // Prices arrive as text and are kept as whole numbers, with the fraction dropped: "6.00" gives 6
  // and "12.50" gives 12. Left out are "x", ".99", which has no digit before the point, and
  // "99999999999", which is more than 32 bits can hold. The products after a bad one are still
  // read, as product 7 shows.
  rows.push_back({"products; a price that is not a number is skipped", 20090,
                  [] {
                    msg::SCProductList reply;
                    reply.SetIsFirst(0);
                    reply.AddProduct(Product(1, "6.00"));
                    reply.AddProduct(Product(2, "30"));
                    reply.AddProduct(Product(3, "12.50"));
                    reply.AddProduct(Product(4, "x"));
                    reply.AddProduct(Product(5, ".99"));
                    reply.AddProduct(Product(6, "99999999999"));
                    reply.AddProduct(Product(7, "1"));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    std::vector<int32_t> prices, ids;
                    for (const auto& product : me.purchaseInfoList) {
                      prices.push_back(product->price);
                      ids.push_back(product->goodsId);
                    }
                    EXPECT_EQ(prices, (std::vector<int32_t>{6, 30, 12, 1}));
                    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 7}));
                    EXPECT_EQ(me.purchaseInfoList[1]->productId, "p2");
                    EXPECT_EQ(me.purchaseInfoList[1]->goodsNumber, 20);
                    // The three bad prices make one line.
                    ASSERT_EQ(eng::Debug::Count(eng::LogType::Error), 1u);
                    // The line gives the number of bad prices and then starts listing the
                    // products, p4 first. The row matches just the beginning, so the rest of the
                    // wording may change.
                    EXPECT_NE(LogLine("3 products have a price that is not a whole number (product p4, price \"x\"; "
                                      "product p5"),
                              -1);
                  }});
  // All three ids lead to the same handling. The blank product from the fixture must be gone
  // afterwards, which shows that the list is replaced and not extended.
  for (const int32_t id : {20096, 20100, 20110}) {
    rows.push_back({"products of another channel", id,
                    [] {
                      msg::SC30038 reply;  // the three share one field, product
                      reply.AddProduct(Product(8, "18.00"));
                      return reply.ToByteArray();
                    },
                    [](Obj_MyselfPlayer& me) { me.purchaseInfoList.push_back(std::make_shared<PurchaseInfo>()); },
                    [](Obj_MyselfPlayer& me) {
                      ASSERT_EQ(me.purchaseInfoList.size(), 1u);
                      EXPECT_EQ(me.purchaseInfoList[0]->price, 18);
                      EXPECT_GE(LogLine("Product price 18.00"), 0);
                    }});
  }
  rows.push_back({"end of stage", 20092,
                  [] {
                    msg::SCClearBattleData reply;
                    reply.SetResult(0);
                    reply.SetBaseData(Base(321));
                    return reply.ToByteArray();
                  },
                  none, [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.money, 321); }});
  // This reply has a single template id, not a list, yet it goes into the same result list, which
  // then holds that one entry in place of the earlier two.
  rows.push_back({"free draw", 20094,
                  [] {
                    msg::SCRandomCardFree reply;
                    reply.SetTemplateID(1003);
                    reply.SetBaseData(Base(50));
                    reply.SetBagData(Bag({CardInfoOf(40, 1003)}));
                    return reply.ToByteArray();
                  },
                  [](Obj_MyselfPlayer& me) {
                    me.lotteryResultIds = {1, 2};
                  },
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(me.lotteryResultIds, std::vector<int32_t>{1003});
                    EXPECT_EQ(Guids(me), std::vector<int64_t>{40});
                  }});
  // The three verification rows use different results and balances, 3 and 120, 4 and 121, 5 and
  // 122, so a value left over from another row cannot pass for the right one.
  rows.push_back({"order verified", 20098, [] { return VerificationBytes<msg::SC30039>(3, 120); }, Verifying,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(PurchaseHelper::varifyResultCode, 3);
                    EXPECT_EQ(me.dollar, 120);
                  }});
  rows.push_back({"order verified", 20102, [] { return VerificationBytes<msg::SC30041>(4, 121); }, Verifying,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(PurchaseHelper::varifyResultCode, 4);
                    EXPECT_EQ(me.dollar, 121);
                  }});
  // The flag is raised because the reply brings base data. ReceiverTest sends the same id with an
  // empty body and expects the flag to be false.
  rows.push_back({"gift code", 20104,
                  [] {
                    msg::SCscode reply;
                    reply.SetBaseData(Base(77));
                    return reply.ToByteArray();
                  },
                  none,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_TRUE(GiftWindow::rewardReceived);
                    EXPECT_EQ(me.money, 77);
                  }});
  rows.push_back({"order verified", 20112, [] { return VerificationBytes<msg::SCPPVerifyCharge>(5, 122); }, Verifying,
                  [](Obj_MyselfPlayer& me) {
                    EXPECT_EQ(PurchaseHelper::varifyResultCode, 5);
                    EXPECT_EQ(me.dollar, 122);
                  }});
  // The body is well formed, but no case handles the id. The product must not reach the model, the
  // callback stays silent, and the player sees the pop-up for an unreadable answer.
  rows.push_back({"maker-channel products: not recognised", 20106,
                  [] {
                    msg::SCVEloProductList reply;
                    reply.AddProduct(Product(1, "6.00"));
                    return reply.ToByteArray();
                  },
                  none, [](Obj_MyselfPlayer& me) { EXPECT_TRUE(me.purchaseInfoList.empty()); }, false,
                  BoxManager::kUnreadableAnswerPopup});
  // The reply offers a balance of 500, which must not be credited: the model is new and has to
  // stay at 0.
  rows.push_back({"maker-channel verification: not recognised", 20108,
                  [] { return VerificationBytes<msg::SCVEloVerifyCharge>(0, 500); }, none,
                  [](Obj_MyselfPlayer& me) { EXPECT_EQ(me.dollar, 0); }, false, BoxManager::kUnreadableAnswerPopup});
  return rows;
}

// Adds nothing to NetTest and just gives the tests below a suite name of their own.
class ReplyTableTest : public NetTest {};

constexpr int32_t kErrorId = 20049;

TEST_F(ReplyTableTest, EveryKnownReplyIsAppliedAndEndsItsRequest) {
  // Tagged as the main window, so that refresh messages have somewhere to go. It is created once,
  // outside the loop, and serves all rows.
  const auto window = eng::GameObject::Create("Main");
  window->SetTag(std::string(Obj_MyselfPlayer::MainWindowTag));
  const auto probe = window->AddComponent<TopBarProbe>();

  for (const Row& row : Rows()) {
    SCOPED_TRACE(std::to_string(row.id) + " " + row.name);
    // A row must not see what an earlier one left behind. Dropping the model covers the player's
    // data, while the open box, the verification result, the gift flag, the probe's counter and
    // the recorded calls live outside it and are reset one by one.
    Obj_MyselfPlayer::ReleaseMe();
    BoxManager::removeMessage();
    PurchaseHelper::varifyResultCode = 0;
    GiftWindow::rewardReceived = false;
    probe->refreshes = 0;
    calls.clear();
    auto& before = *Obj_MyselfPlayer::GetMe();
    row.given(before);
    const Bytes body = row.reply();
    // Cleared after the fixture and the encoding, so that the positions and the error count
    // checked by expect come from handling the reply alone.
    eng::Debug::Clear();

    // In flight with the waiting box, as a request leaves it.
    NetworkSender::Instance().busy = true;
    BoxManager::showMessageByID(104);
    UIListener::Instance().waiting = true;
    UIListener::Instance().callback = Recorder();
    NetManager::addPacket(row.id, body);
    // The packet is queued by the line above and handled within this call, so its effects can be
    // checked right afterwards.
    NetManager::tick();

    row.expect(*Obj_MyselfPlayer::GetMe());
    // Applied, the callback hears true; refused, false; a reply no case knows is no answer to it.
    const std::vector<bool> heard = row.callsBack        ? std::vector<bool>{true}
                                    : row.id == kErrorId ? std::vector<bool>{false}
                                                         : std::vector<bool>{};
    // Compares the whole list, so a callback that runs twice fails just as one that runs with the
    // wrong value does.
    EXPECT_EQ(calls, heard);
    EXPECT_FALSE(NetworkSender::Instance().busy);
    EXPECT_FALSE(UIListener::Instance().waiting);
    EXPECT_EQ(probe->refreshes, row.refreshes);
    // The waiting box opened above must be gone in either case: without a pop-up no box is left,
    // and with one the open box has to show that pop-up's text instead.
    if (row.popup == 0) {
      EXPECT_FALSE(BoxManager::getCurrentBox());
    } else {
      const auto* popup = QvGame::Table::TableManager::GetPopupByID(row.popup);
      // Here the ASSERT is in the test body and ends the whole test, including the rows still to
      // come, because the next line reads through the pointer.
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(OpenBoxText(), popup->get_Content());
    }
  }
}

// No main window is created here, so the refresh after collecting stamina finds nobody to receive
// it. That must not get in the way of the rest: the stamina is stored, the friend's flag is
// cleared and the callback hears true.
TEST_F(ReplyTableTest, StaminaCollectedWithoutAMainWindowSendsNothing) {
  Befriend(*Obj_MyselfPlayer::GetMe(), {Friend(1, "Ann", 0, 1)});
  msg::SCGetFriendPower reply;
  reply.SetFriend_guid(1);
  reply.SetNew_power_num(9);
  UIListener::Instance().callback = Recorder();
  NetManager::addPacket(20039, reply.ToByteArray());
  NetManager::tick();
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->power, 9);
  EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->friendList[0]->canGetPower);
  EXPECT_EQ(calls, std::vector<bool>{true});
}

// A reply with a value outside its field's range cannot be read: nothing of it is applied, the
// error line names the message's field, the value and the range, and the box tells the player.
// The range's ends are applied as they stand.
TEST_F(ReplyTableTest, AReplyValueOutsideItsFieldsRangeMakesTheReplyUnreadable) {
  using base::Ranges;
  // One message field to be pushed to and past its limits: the name expected in the error line,
  // the reply id, the range, a builder that puts a given value into an otherwise valid reply, and
  // a reader for the place in the model where it lands.
  struct Field {
    const char* name;
    int32_t id;
    base::Range range;
    std::function<Bytes(int32_t)> reply;
    std::function<int64_t(const Obj_MyselfPlayer&)> read;  // what the reply writes
  };
  // The second and third field sit in records nested inside the reply. Their names start with the
  // nested message, such as PBUserBaseData, and not with the reply that carries it, because that
  // is how the error line reports them.
  const Field fields[] = {
      {"SCSellCard.New_money", 20048, Ranges::kMoney,
       [](int32_t v) {
         msg::SCSellCard reply;
         // Sells the one card the fixture owns, so apart from the money there is nothing unusual
         // in the reply.
         reply.AddCard_guid(1);
         reply.SetNew_money(v);
         return reply.ToByteArray();
       },
       [](const Obj_MyselfPlayer& me) { return me.money; }},
      {"PBUserBaseData.Level", 20092, Ranges::kPlayerLevel,
       [](int32_t v) {
         msg::SCClearBattleData reply;
         reply.SetResult(0);
         msg::PBUserBaseData base = Base(100);
         base.SetLevel(v);
         reply.SetBaseData(base);
         return reply.ToByteArray();
       },
       [](const Obj_MyselfPlayer& me) { return me.level; }},
      {"CardInfo.Level", 20094, Ranges::kCardLevel,
       [](int32_t v) {
         msg::SCRandomCardFree reply;
         reply.SetTemplateID(1003);
         reply.SetBaseData(Base(50));
         // A template without a Card row, whose MaxLevel would bound the level further.
         msg::CardInfo card = CardInfoOf(40, 99999);
         card.SetLevel(v);
         reply.SetBagData(Bag({card}));
         return reply.ToByteArray();
       },
       [](const Obj_MyselfPlayer& me) {
         // Card 40 is not owned beforehand, so the reader gives -1 before the reply. If it still
         // gives -1 afterwards, the refused reply has not added the card.
         const auto card = me.GetUserCardByGUID(40);
         return card ? int64_t{card->level} : -1;
       }},
  };
  // Computed in 64 bits, since 2147483648 is one more than an int32 can hold.
  constexpr int64_t kTwo31 = int64_t{1} << 31;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // What an int32 field can carry of min, max, one past each and +-2^31.
    std::vector<int32_t> values;
    // Also worked out in 64 bits, so that going one below the minimum or one above the maximum
    // cannot overflow. A result that does not fit the int32 field is then dropped instead of
    // wrapping round to another value.
    for (const int64_t v : {int64_t{f.range.min}, int64_t{f.range.max}, int64_t{f.range.min} - 1,
                            int64_t{f.range.max} + 1, -kTwo31, kTwo31 - 1})
      if (Ranges::kWhole.Holds(v)) values.push_back(static_cast<int32_t>(v));
    for (const int32_t value : values) {
      SCOPED_TRACE(value);
      // Each value gets a model of its own, because an accepted value from the previous round
      // would otherwise look like a change made by a refused one.
      Obj_MyselfPlayer::ReleaseMe();
      BoxManager::removeMessage();
      calls.clear();
      auto& me = *Obj_MyselfPlayer::GetMe();
      Own(me, {1});
      me.money = 5;
      me.level = 3;
      // Read with the same function as the result, so for a refused reply the two can be compared
      // whatever the field is.
      const int64_t before = f.read(me);
      eng::Debug::Clear();
      // In flight as before, but with no waiting box shown, so a box found open at the end was
      // opened by the reply.
      NetworkSender::Instance().busy = true;
      UIListener::Instance().waiting = true;
      UIListener::Instance().callback = Recorder();
      NetManager::addPacket(f.id, f.reply(value));
      NetManager::tick();
      EXPECT_FALSE(NetworkSender::Instance().busy);
      // Both ends belong to the range, so the minimum and the maximum must arrive in the model
      // unchanged and the callback must hear true. The checks below this block are for refused
      // values.
      if (f.range.Holds(value)) {
        EXPECT_EQ(f.read(*Obj_MyselfPlayer::GetMe()), value);
        EXPECT_EQ(calls, std::vector<bool>{true});
        continue;
      }
      EXPECT_EQ(f.read(*Obj_MyselfPlayer::GetMe()), before);
      // An unreadable reply counts as no answer, so the callback is not run at all, not even with
      // false.
      EXPECT_TRUE(calls.empty());
      // Rebuilds the wording of the error line. A level of 2147483647 that is out of range would
      // give "CardInfo.Level is 2147483647, outside its range ", followed by the range as text.
      const std::string why =
          std::string(f.name) + " is " + std::to_string(value) + ", outside its range " + f.range.Text();
      // Searched for anywhere in an error line, because other text may surround it. On failure the
      // expected wording is printed, as a bare -1 would not say what was missing.
      EXPECT_GE(LogLineHolding(why), 0) << why;
      const auto* popup = QvGame::Table::TableManager::GetPopupByID(BoxManager::kUnreadableAnswerPopup);
      // Reading the pop-up's text needs its table row, so a missing row ends the test here.
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(OpenBoxText(), popup->get_Content());
    }
  }
}

}  // namespace
