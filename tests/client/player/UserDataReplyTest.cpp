/*
 * Feeds user-data replies into the player model and checks what the model, the stored preferences
 * and the error log hold afterwards. EncodedReply gives a complete reply that has gone through the
 * wire encoding; the first test follows it into the bag, the team and the chapter lists, and the
 * later ones leave records out to see what stays. The player is one shared object reached through
 * Me(), so a second setUserInfo works on what the first one left until Player::ReleaseMe drops it.
 * The log is shared as well, and is cleared after the filling reply so that the lines read back
 * belong to the step under test.
 */
#include <functional>
#include <stdexcept>

#include "PlayerTestFixture.h"
#include "player/FormationKeys.h"
#include "protocol/messages/ItemInfo.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/MissionInfo.h"
#include "protocol/messages/PBUserCopyData.h"
#include "protocol/messages/SCAskUserData.h"
#include "protocol/messages/SCCardCombiningRet.h"
#include "protocol/messages/SCCardEvolveRet.h"
#include "protocol/messages/SCCardStrengthenRet.h"
#include "protocol/messages/SCFinishTask.h"
#include "protocol/messages/SCGMcmds.h"
#include "protocol/messages/SCGambleRet.h"
#include "protocol/messages/SCMailSystem.h"
#include "protocol/messages/SCRandomCardFree.h"
#include "protocol/net/NetworkReceiver.h"

namespace {

using kelgame::message::SCAskUserData;

// Over the built-in sample tables: cards 1004 and 1008 have star 3, 1009 star 4, 2001 star 5;
// normal chapters 1 (order 1, stages 1 to 5), 2 (order 2, stages 6 to 10), 1003 (order 99,
// stage 134); chapters 3 and 4 are activity chapters.
class UserDataReplyTest : public PlayerTestFixture {
 protected:
  // The expected stars, chapters and stages belong to the sample tables, so the fixture rows are
  // switched off once the base set-up has run.
  void SetUp() override {
    PlayerTestFixture::SetUp();
    UseFixtureTables(false);
  }

  // The reply as the server would send it: built, encoded and parsed back.
  static SCAskUserData EncodedReply() {
    SCAskUserData reply;
    auto& base = reply.MutableBaseData();
    // The whole record is assigned before single fields are set; the other way round the
    // assignment would overwrite them.
    base = Base();
    base.SetBagCapacity(40);
    base.SetFreeCD(120);

    auto& bag = reply.MutableBagData();
    // The last number is the card's team place, -1 for none. Guid order, star order and place
    // order all differ here, so a mix-up between sorting the bag and filling the team shows up.
    bag = Bag({Card(501, 1004, 1), Card(502, 2001, 0), Card(503, 1009, -1), Card(504, 1008, 2)});
    kelgame::message::ItemInfo item;
    item.SetItemId(10001);
    item.SetCount(6);
    bag.AddItemInfo(item);

    auto& copy = reply.MutableCopyData();
    // Stages 1 to 5 complete chapter 1, stage 6 only starts chapter 2, and 999 belongs to no
    // normal chapter, so it must not disturb the lists. The first element names std::pair because
    // the list's type cannot be deduced from bare braces.
    for (const auto& [id, count] : {std::pair{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 3}, {6, 1}, {999, 4}}) {
      kelgame::message::MissionInfo mission;
      mission.SetBattleId(id);
      mission.SetCount(count);
      copy.AddNormalCopy(mission);
    }

    // A fresh message is filled from the bytes, so the tests see just what survives the encoding.
    SCAskUserData parsed;
    parsed.ParseFrom(reply.ToByteArray());
    return parsed;
  }
};

TEST_F(UserDataReplyTest, FillsTheModelFromAnEncodedReply) {
  Me().setUserInfo(EncodedReply());
  const Player& me = Me();

  EXPECT_EQ(me.accountName, "Hero");
  EXPECT_EQ(me.level, 10);
  EXPECT_EQ(me.money, 5000);
  EXPECT_EQ(me.bagMax, 40);
  EXPECT_EQ(me.freeLotteryCD, 120.0);

  std::vector<int64_t> order;
  for (const auto& card : me.cardBagList) order.push_back(card->cardGuid);
  EXPECT_EQ(order, (std::vector<int64_t>{502, 503, 504, 501}));  // stars 5, 4, 3, 3
  ASSERT_EQ(me.itemList.size(), 1u);
  EXPECT_EQ(me.itemList[0]->count, 6);

  // Places 0, 1 and 2 were given to 502, 501 and 504. Card 503 has place -1 and stays out although
  // it has more stars than two of them.
  EXPECT_EQ(me.teamCards, (std::array<int64_t, 5>{502, 501, 504, -1, -1}));
  // The formation has six places against the team's five; the sixth stays -1.
  const std::array<int64_t, 6> formation{502, 501, 504, -1, -1, -1};
  EXPECT_EQ(me.battleArray, formation);
  for (size_t i = 0; i < formation.size(); ++i) {
    // The default 0 is neither a guid used here nor -1, so a key that was not written fails the
    // comparison, even for an empty place.
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::PositionKeys[i]), 0), formation[i]);
  }

  // The chapter lists are built before the update, and both run after setUserInfo has stored the
  // stage counts they are checked against.
  BuildChapterLists();
  Me().UpdateCopyList(Games::LogicObject::CopyType::Normal);
  const auto& chapters = me.normalMainCopyList;
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(chapters[0]->copyId, 1);
  EXPECT_EQ(chapters[1]->copyId, 2);
  EXPECT_EQ(chapters[2]->copyId, 1003);
  EXPECT_EQ(Counts(*chapters[0]), (std::vector<int32_t>{1, 2, 1, 1, 3}));
  EXPECT_EQ(Counts(*chapters[1]), (std::vector<int32_t>{1, 0, 0, 0, 0}));
  // Chapter 1 has a count on all five stages and gets state 2; chapter 2 with one of five and
  // chapter 1003 with none stay at 0.
  EXPECT_EQ(chapters[0]->state, 2);
  EXPECT_EQ(chapters[1]->state, 0);
  EXPECT_EQ(chapters[2]->state, 0);
  ASSERT_EQ(me.activityMainCopyList.size(), 2u);
  EXPECT_EQ(me.activityMainCopyList[0]->copyId, 3);

  // The reference taken at the start belongs to the released player, so the checks from here on
  // call Me() again and expect a new player's defaults.
  Player::ReleaseMe();
  EXPECT_TRUE(Me().cardBagList.empty());
  EXPECT_EQ(Me().accountName, "");
  EXPECT_EQ(Me().teamCards, (std::array<int64_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(Me().freeLotteryCD, -1.0);
}

// Each absent record leaves its part of the model as it was, and says so.
TEST_F(UserDataReplyTest, AbsentRecordsLeaveTheModelAsItWasWithAnErrorLineEach) {
  Me().setUserInfo(EncodedReply());
  // These are copies taken before the second reply. The bag's entries are pointers, so equality
  // later means the same card objects, not merely equal ones.
  const auto cards = Me().cardBagList;
  const auto stages = Me().normalCopys;
  const int32_t money = Me().money;
  const std::string name = Me().accountName;
  eng::Debug::Clear();
  Me().setUserInfo(SCAskUserData{});
  EXPECT_EQ(Me().cardBagList, cards);
  EXPECT_EQ(Me().normalCopys, stages);
  EXPECT_EQ(Me().money, money);
  EXPECT_EQ(Me().accountName, name);
  EXPECT_EQ(Me().freeLotteryCD, 120.0);
  std::vector<std::string> errors;
  for (const auto& entry : eng::Debug::Entries())
    if (entry.type == eng::LogType::Error) errors.push_back(entry.message);
  // The whole list is compared, which also fixes the order: base record, then bag, then stage
  // progress.
  EXPECT_EQ(errors,
            (std::vector<std::string>{"User data without a base record; the player's base data is left as it was",
                                      "Bag data without cards; the bag is left as it was",
                                      "User data without a copy record; the stage progress is left as it was"}));
}

// Before any base record there is nothing to keep: the reply is refused whole.
TEST_F(UserDataReplyTest, AUserDataWithoutABaseRecordBeforeAnyIsRefusedWhole) {
  SCAskUserData reply = EncodedReply();
  SCAskUserData withoutBase;
  withoutBase.SetBagData(reply.BagData());
  withoutBase.SetCopyData(reply.CopyData());
  // Bag and copy records are both present, so the two lists still being empty after the throw
  // shows that the refusal comes before either is applied.
  EXPECT_THROW(Me().setUserInfo(withoutBase), std::runtime_error);
  EXPECT_TRUE(Me().cardBagList.empty());
  EXPECT_TRUE(Me().normalCopys.empty());
  Me().setUserInfo(reply);
  // The same reply now passes: what decides is whether the player already has base data, not the
  // reply itself.
  EXPECT_NO_THROW(Me().setUserInfo(withoutBase));
}

// Every other reply that carries the player's base record keeps the base data the player has
// when it comes without one, and names itself in one error line; its bag record still applies.
// The replies the receiver applies itself go through its dispatch.
TEST_F(UserDataReplyTest, EveryReplyWithABaseRecordKeepsTheBaseDataWhenItComesWithoutOne) {
  namespace msg = kelgame::message;
  using Apply = std::function<void(const msg::PBUserBagData&)>;
  // The receiver's replies as the wire brings them, the base record left off.
  const auto receive = [](msg::MessageID id, std::vector<uint8_t> fields, const msg::PBUserBagData* bag,
                          uint8_t bagTag) {
    if (bag) {
      const std::vector<uint8_t> record = bag->ToByteArray();
      // The length is written as a single byte, which holds only for records under 128 bytes. A
      // failure here leaves the lambda alone, and the caller's checks then fail too.
      ASSERT_LT(record.size(), 128u);
      fields.push_back(bagTag);
      fields.push_back(static_cast<uint8_t>(record.size()));
      fields.insert(fields.end(), record.begin(), record.end());
    }
    card_net::NetworkReceiver().handle(static_cast<int32_t>(id), fields);
  };
  const struct {
    // Used both as the trace text and as the start of the expected error line, so it has to match
    // the model's wording exactly.
    const char* reply;
    Apply apply;
    bool carriesBag = true;
  } cases[] = {
      {"The level-up's reply",
       [](const auto& bag) {
         msg::SCCardCombiningRet r;
         r.SetCombine_result(1);
         r.SetBagData(bag);
         Me().SetCardCombingData(r);
       }},
      {"The evolution's reply",
       [](const auto& bag) {
         msg::SCCardEvolveRet r;
         r.SetEvolve_result(1);
         r.SetBagData(bag);
         Me().SetCardEvolutionData(r);
       }},
      {"The training's reply",
       [](const auto& bag) {
         msg::SCCardStrengthenRet r;
         r.SetStreng_result(1);
         r.SetBagData(bag);
         Me().SetCardStrengthenData(r);
       }},
      {"The draw's reply",
       [](const auto& bag) {
         msg::SCGambleRet r;
         r.SetBagData(bag);
         Me().setLotteryData(r);
       }},
      {"The free draw's reply",
       [](const auto& bag) {
         msg::SCRandomCardFree r;
         r.SetBagData(bag);
         Me().setFreeLotteryData(r);
       }},
      {"The task reward's reply",
       [](const auto& bag) {
         msg::SCFinishTask r;
         r.SetBagData(bag);
         Me().setFinishTask(r);
       }},
      {"The mail goods' reply",
       [](const auto& bag) {
         msg::SCMailSystem r;
         r.SetBagData(bag);
         Me().receiveGoods(r);
       }},
      {"The game-master command's reply",
       [](const auto& bag) {
         msg::SCGMcmds r;
         r.SetResult(0);
         r.SetBagData(bag);
         // An empty copy record goes along so that the base record is the one thing absent; the
         // check allows a single error line.
         r.SetCopyData(msg::PBUserCopyData{});
         Me().GMCommand(r);
       }},
      {"The shop's reply",
       [&](const auto&) {
         receive(msg::MessageID::SCShopRet, {0x08, 0x00}, nullptr, 0);
       },
       false},
      {"The tutorial's reply",
       [&](const auto& bag) {
         receive(msg::MessageID::SCGuide, {0x08, 0x01, 0x10, 0x84, 0x07}, &bag, 0x22);
       }},
      {"The rename's reply",
       [&](const auto&) {
         receive(msg::MessageID::SCChangeName, {0x08, 0x01}, nullptr, 0);
       },
       false},
      {"The gift code's reply", [&](const auto& bag) { receive(msg::MessageID::SCscode, {}, &bag, 0x12); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // A new player is filled for each row and the log cleared after that, so neither cards nor
    // error lines of an earlier row can satisfy this one.
    Player::ReleaseMe();
    Me().setUserInfo(EncodedReply());
    eng::Debug::Clear();
    c.apply(Bag({Card(601, 1004)}));
    EXPECT_EQ(Me().accountName, "Hero");
    EXPECT_EQ(Me().level, 10);
    EXPECT_EQ(Me().money, 5000);
    EXPECT_EQ(Me().dollar, 60);
    if (c.carriesBag) {
      // Guid 601 is not among the four cards of the first reply, so one card with that guid means
      // the bag was replaced rather than added to.
      ASSERT_EQ(Me().cardBagList.size(), 1u) << "the bag record applies";
      EXPECT_EQ(Me().cardBagList.front()->cardGuid, 601);
    }
    std::vector<std::string> errors;
    for (const auto& entry : eng::Debug::Entries())
      if (entry.type == eng::LogType::Error) errors.push_back(entry.message);
    EXPECT_EQ(errors, std::vector<std::string>{std::string(c.reply) +
                                               " without a base record; the player's base data is left as it was"});
  }
}

}  // namespace
