/*
 * Pins the exact wire bytes of the player snapshot, its records and the card growth messages. The
 * case functions pair a message id with a filling lambda, the expected bytes and, for some, a
 * check on the parsed message. Three suite instantiations pass these lists to a single
 * parameterized test, which gives each case to RunGolden. Small builders supply the nested
 * records, so a change in one of them alters the expected bytes of the cases that use it. A
 * separate test at the end covers the required bag capacity.
 */
#include "GoldenMessageCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kelgame::message;
using namespace golden;

// Leaves the two quality bonuses and FightIndex unset, so they take no bytes. Card(5, 101, 0) is
// twelve bytes, 08 05 10 65 18 01 20 01 40 00 48 00: the zeros are written because setting a field
// marks it present.
CardInfo Card(int64_t guid, int32_t templateId, int32_t memberId) {
  CardInfo c;
  c.SetCardId(guid);
  c.SetTemplateId(templateId);
  c.SetLevel(1);
  c.SetSkill_level(1);
  c.SetCurLevExp(0);
  c.SetMemberID(memberId);
  return c;
}

// Item(3, 15) encodes as 08 03 10 0F.
ItemInfo Item(int32_t id, int32_t count) {
  ItemInfo item;
  item.SetItemId(id);
  item.SetCount(count);
  return item;
}

// Drop(1, 500) encodes as 08 01 10 F4 03; 500 is 3 times 128 plus 116, so it needs two value
// bytes.
DropBag Drop(int32_t type, int32_t value) {
  DropBag d;
  d.SetType(type);
  d.SetValue(value);
  return d;
}

// Mission(1001, 0) encodes as 08 E9 07 10 00, with the zero count written out.
MissionInfo Mission(int32_t battleId, int32_t count) {
  MissionInfo mission;
  mission.SetBattleId(battleId);
  mission.SetCount(count);
  return mission;
}

// Covers whole-player state: the base data, the bag and the copies. Cases built with Read start
// from bytes that the writer would not produce, such as unknown fields or interleaved lists.
std::vector<Golden> SnapshotCases() {
  return {
      // Only the always-written battle record (field 17, two-byte tag).
      Case<PBUserBaseData>(
          "PBUserBaseDataFresh", MessageID::PBUserBaseData, Mode::Write, [](PBUserBaseData&) {}, H("8A 01 00")),
      Case<PBUserBaseData>(
          "PBUserBaseDataEveryField", MessageID::PBUserBaseData, Mode::Encode,
          [](PBUserBaseData& m) {
            // The small counters below run from 1 to 17 without repeating, so two fields with
            // exchanged numbers would show up in the bytes.
            m.SetName("Kel");
            m.SetMail(1);
            m.SetLevel(2);
            m.SetExp(3);
            m.SetMoney(4);
            m.SetDollar(5);
            m.SetPower(6);
            m.SetLeadership(7);
            m.SetFriendpoint(8);
            // Above the int32 maximum of 2147483647, so a field narrowed to 32 bits would fail the
            // check after reading.
            m.SetPowertime(3000000000LL);
            m.SetLuckyPoint(9);
            m.SetFriendNumMax(10);
            m.SetBagCapacity(11);
            m.SetNoReadMail(12);
            m.SetNoGetQuest(13);
            // The reference points into the message, so these setters fill the nested record in
            // place. Its body is seven bytes, 18 00 20 E9 07 28 01, which gives the length 07
            // after the tag 8A 01.
            DataBattle& battle = m.MutableLastBattleData();
            battle.SetWin_idx(0);
            battle.SetMissionID(1001);
            battle.SetRound_count(1);
            m.SetIfFreeGamble(14);
            // Exactly 2 to the power 32, written as 80 80 80 80 10; cut to 32 bits it would turn
            // into 0.
            m.SetFreeCD(4294967296LL);
            m.SetPvptimes(15);
            m.SetPurchaseDollar(16);
            m.SetDaysAfterFirstLogin(17);
            m.SetFinish_step(900);
            // Each drop gets its own C2 01 tag and length, in the order added.
            m.AddBeforeDrops(Drop(1, 500));
            m.AddBeforeDrops(Drop(2, 101));
          },
          H("12 03 4B 65 6C 18 01 20 02 28 03 30 04 38 05 40 06 48 07 50 08 58 80 BC C1 96 0B 60 09"
            " 68 0A 70 0B 78 0C 80 01 0D 8A 01 07 18 00 20 E9 07 28 01 90 01 0E 98 01 80 80 80 80 10"
            " A0 01 0F A8 01 10 B0 01 11 B8 01 84 07 C2 01 05 08 01 10 F4 03 C2 01 04 08 02 10 65"),
          [](const PBUserBaseData& m) {
            EXPECT_EQ(m.Powertime(), 3000000000LL);
            EXPECT_EQ(m.FreeCD(), 4294967296LL);
            EXPECT_TRUE(m.HasLastBattleData());
            EXPECT_EQ(m.LastBattleData().MissionID(), 1001);
            // Asserted first, because the next line reads index 1 and an index outside the list
            // throws.
            ASSERT_EQ(m.beforeDropsCount(), 2);
            EXPECT_EQ(m.GetBeforeDrops(1).Value(), 101);
          }),
      // Field 1 is not in the table: skipped whatever its wire type.
      Read<PBUserBaseData>("PBUserBaseDataSkipsVarintField1", MessageID::PBUserBaseData, H("08 05 12 01 41"),
                           [](const PBUserBaseData& m) {
                             EXPECT_EQ(m.Name(), "A");
                             // The battle record is written even when absent, but reading bytes
                             // without it leaves it absent. Its getter still works then and shows
                             // an empty record.
                             EXPECT_FALSE(m.HasLastBattleData());
                             EXPECT_EQ(m.LastBattleData().userCardCount(), 0);
                           }),
      Read<PBUserBaseData>("PBUserBaseDataSkipsDelimitedField1", MessageID::PBUserBaseData, H("0A 02 01 02 12 01 41"),
                           [](const PBUserBaseData& m) { EXPECT_EQ(m.Name(), "A"); }),
      Case<PBUserBagData>(
          "PBUserBagData", MessageID::PBUserBagData, Mode::Encode,
          [](PBUserBagData& m) {
            m.SetBagCapacity(100);
            // The two cards differ in guid, template and slot, so a swap or a repeated element
            // changes the bytes. Each has length 0C, twelve bytes.
            m.AddCardInfo(Card(5, 101, 0));
            m.AddCardInfo(Card(6, 102, 1));
            m.AddItemInfo(Item(3, 15));
          },
          H("08 64 12 0C 08 05 10 65 18 01 20 01 40 00 48 00 12 0C 08 06 10 66 18 01 20 01 40 00 48 01"
            " 1A 04 08 03 10 0F")),
      // Cards and items may arrive interleaved; each list keeps its arrival order.
      Read<PBUserBagData>("PBUserBagDataInterleaved", MessageID::PBUserBagData,
                          H("08 64 12 0C 08 05 10 65 18 01 20 01 40 00 48 00 1A 04 08 03 10 0F"
                            " 12 0C 08 06 10 66 18 01 20 01 40 00 48 01"),
                          [](const PBUserBagData& m) {
                            // Card 6 arrives after the item in the input and must still land
                            // second among the cards.
                            ASSERT_EQ(m.cardInfoCount(), 2);
                            EXPECT_EQ(m.GetCardInfo(0).CardId(), 5);
                            EXPECT_EQ(m.GetCardInfo(1).CardId(), 6);
                            ASSERT_EQ(m.itemInfoCount(), 1);
                            EXPECT_EQ(m.GetItemInfo(0).Count(), 15);
                          }),
      Case<PBUserCopyData>(
          "PBUserCopyData", MessageID::PBUserCopyData, Mode::Encode,
          [](PBUserCopyData& m) {
            CopyInfo copy;
            copy.SetCopyId(3);
            copy.SetStart_rest_time(0);
            copy.SetClose_rest_time(3600);
            copy.AddSubcopys(Mission(1001, 0));
            // The filled copy is moved in and not used again. Its body is 14 bytes, hence the
            // length 0E, and holds the mission as a record nested one level further.
            m.AddActivityCopy(std::move(copy));
            m.AddNormalCopy(Mission(1, 2));
          },
          H("0A 0E 08 03 10 00 18 90 1C 22 05 08 E9 07 10 00 12 04 08 01 10 02"),
          [](const PBUserCopyData& m) {
            ASSERT_EQ(m.activityCopyCount(), 1);
            EXPECT_EQ(m.GetActivityCopy(0).GetSubcopys(0).BattleId(), 1001);
            EXPECT_EQ(m.GetNormalCopy(0).Count(), 2);
          }),
  };
}

// The same records that the snapshots nest, encoded here on their own, so a fault in one shows up
// without the surrounding message.
std::vector<Golden> RecordCases() {
  return {
      Case<ItemInfo>(
          "ItemInfo", MessageID::ItemInfo, Mode::Encode,
          [](ItemInfo& m) {
            m.SetItemId(3);
            m.SetCount(15);
          },
          H("08 03 10 0F")),
      // A card in no team slot: MemberID -1 takes ten bytes.
      Case<CardInfo>(
          "CardInfoInNoSlot", MessageID::CardInfo, Mode::Encode,
          [](CardInfo& m) {
            m.SetCardId(5);
            m.SetTemplateId(101);
            m.SetLevel(1);
            m.SetSkill_level(1);
            m.SetCurLevExp(0);
            m.SetMemberID(-1);
          },
          H("08 05 10 65 18 01 20 01 40 00 48 FF FF FF FF FF FF FF FF FF 01"),
          [](const CardInfo& m) { EXPECT_EQ(m.MemberID(), -1); }),
      Case<CardInfo>(
          "CardInfoEveryField", MessageID::CardInfo, Mode::Encode,
          [](CardInfo& m) {
            // Needs 41 bits and takes six bytes, 85 80 80 80 80 20. Read as 32 bits it would come
            // back as 5.
            m.SetCardId((int64_t{1} << 40) + 5);
            m.SetTemplateId(101);
            m.SetLevel(30);
            m.SetSkill_level(2);
            m.SetAdd_quality_att(5);
            m.SetAdd_quality_hp(6);
            m.SetFightIndex(7);
            // 250 is 1 times 128 plus 122, written as FA 01.
            m.SetCurLevExp(250);
            // Slot 0 is a real value and is written as 48 00, distinct from the -1 used for a card
            // in no slot.
            m.SetMemberID(0);
          },
          H("08 85 80 80 80 80 20 10 65 18 1E 20 02 28 05 30 06 38 07 40 FA 01 48 00"),
          [](const CardInfo& m) { EXPECT_EQ(m.CardId(), (int64_t{1} << 40) + 5); }),
      Case<CopyInfo>(
          "CopyInfo", MessageID::CopyInfo, Mode::Encode,
          [](CopyInfo& m) {
            m.SetCopyId(3);
            m.SetStart_rest_time(0);
            m.SetClose_rest_time(3600);
            m.AddSubcopys(Mission(1001, 0));
          },
          H("08 03 10 00 18 90 1C 22 05 08 E9 07 10 00")),
      Case<MissionInfo>(
          "MissionInfo", MessageID::MissionInfo, Mode::Encode,
          [](MissionInfo& m) {
            m.SetBattleId(1001);
            m.SetCount(0);
          },
          H("08 E9 07 10 00")),
  };
}

// Requests and replies that change cards. The replies set only their result, yet the expected
// bytes contain their nested records: an absent base record appears as 12 03 8A 01 00, because it
// in turn writes its own empty battle record, while an absent bag is just a tag and a zero length.
// The missing bag capacity does not block the write, since absent records are not examined.
std::vector<Golden> CardGrowthCases() {
  return {
      // A leader and one more card: the three empty slots go as -1, ten bytes each.
      Case<CSChangeMember>(
          "CSChangeMember", MessageID::CSChangeMember, Mode::Encode,
          [](CSChangeMember& m) {
            // Empty slots are sent as elements, not left out, so the list has five entries
            // whatever the team size. The repeated -1 values must all be kept.
            for (int64_t guid : {11, 12, -1, -1, -1}) m.AddCardguidList(guid);
          },
          H("08 0B 08 0C 08 FF FF FF FF FF FF FF FF FF 01 08 FF FF FF FF FF FF FF FF FF 01"
            " 08 FF FF FF FF FF FF FF FF FF 01"),
          [](const CSChangeMember& m) {
            ASSERT_EQ(m.cardguidListCount(), 5);
            EXPECT_EQ(m.cardguidListList().back(), -1);
          }),
      Case<CSCardCombining>(
          "CSCardCombiningNoMaterial", MessageID::CSCardCombining, Mode::Encode,
          [](CSCardCombining& m) { m.SetHero_cardguid(1); }, H("08 01")),
      Case<CSCardCombining>(
          "CSCardCombiningTwoMaterials", MessageID::CSCardCombining, Mode::Encode,
          [](CSCardCombining& m) {
            // The hero is field 1 and each material repeats tag 10. With no materials the list
            // writes nothing at all, which leaves the two bytes of the case before.
            m.SetHero_cardguid(1);
            m.AddSwallowed_cardguid(5);
            m.AddSwallowed_cardguid(7);
          },
          H("08 01 10 05 10 07")),
      Case<CSCardEvolve>(
          "CSCardEvolve", MessageID::CSCardEvolve, Mode::Encode,
          [](CSCardEvolve& m) {
            m.SetEvolve_cardguid(9);
            m.AddMaterial_cardguid(3);
            m.AddMaterial_cardguid(4);
          },
          H("08 09 10 03 10 04")),
      Case<CSCardStrengthen>(
          "CSCardStrengthenAttack", MessageID::CSCardStrengthen, Mode::Encode,
          [](CSCardStrengthen& m) {
            m.SetStreng_cardguid(9);
            // Type 0 is set explicitly and therefore sent as 10 00. Streng_times is left out and
            // must still read as absent, not as a zero that was sent.
            m.SetStreng_type(0);
          },
          H("08 09 10 00"), [](const CSCardStrengthen& m) { EXPECT_FALSE(m.HasStreng_times()); }),
      Case<CSSellCard>(
          "CSSellCard", MessageID::CSSellCard, Mode::Encode,
          [](CSSellCard& m) {
            // One tag per guid, 08 05 08 07, rather than a packed list.
            m.AddCard_guid(5);
            m.AddCard_guid(7);
          },
          H("08 05 08 07")),
      Case<SCChangeMember>(
          "SCChangeMember", MessageID::SCChangeMember, Mode::Encode, [](SCChangeMember& m) { m.SetIssuccess(1); },
          H("08 01 12 00")),
      Case<SCCardCombiningRet>(
          "SCCardCombiningRet", MessageID::SCCardCombiningRet, Mode::Encode,
          [](SCCardCombiningRet& m) { m.SetCombine_result(1); }, H("08 01 12 03 8A 01 00 1A 00")),
      // Bag before base, unlike the other growth replies.
      Case<SCCardEvolveRet>(
          "SCCardEvolveRetRecordOrder", MessageID::SCCardEvolveRet, Mode::Encode,
          [](SCCardEvolveRet& m) { m.SetEvolve_result(1); }, H("08 01 12 00 1A 03 8A 01 00")),
      Case<SCCardStrengthenRet>(
          "SCCardStrengthenRet", MessageID::SCCardStrengthenRet, Mode::Encode,
          [](SCCardStrengthenRet& m) { m.SetStreng_result(1); }, H("08 01 12 03 8A 01 00 1A 00")),
      Case<SCSellCard>(
          "SCSellCard", MessageID::SCSellCard, Mode::Encode,
          [](SCSellCard& m) {
            m.AddCard_guid(5);
            m.AddCard_guid(7);
            m.SetNew_money(100);
          },
          H("08 05 08 07 10 64")),
      // A packed guid list (key 10) is not read as guids.
      Read<SCSellCard>("SCSellCardPackedIsSkipped", MessageID::SCSellCard, H("0A 02 05 07 10 64"),
                       [](const SCSellCard& m) {
                         // The skip has to end exactly after the two packed bytes, otherwise the
                         // money field behind them would not read as 100.
                         EXPECT_EQ(m.card_guidCount(), 0);
                         EXPECT_EQ(m.New_money(), 100);
                       }),
  };
}

// Adds nothing to the gtest base; it exists to give the parameterized test its suite name and
// parameter type.
class PlayerGolden : public testing::TestWithParam<Golden> {};

TEST_P(PlayerGolden, EncodesToTheseBytesAndReadsBack) { RunGolden(GetParam()); }

// The prefix keeps the three lists apart in the test names. CaseName supplies the rest of each
// name, and gtest requires names to be unique within one instantiation, so a new case needs a
// label not yet used in its list.
INSTANTIATE_TEST_SUITE_P(Snapshot, PlayerGolden, testing::ValuesIn(SnapshotCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Records, PlayerGolden, testing::ValuesIn(RecordCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(CardGrowth, PlayerGolden, testing::ValuesIn(CardGrowthCases()), CaseName);

// BagCapacity is required: a fresh bag record is refused by ToByteArray, yet an
// empty body reads into one.
TEST(PlayerMessages, BagRecordNeedsItsCapacityToEncodeButNotToRead) {
  PBUserBagData fresh;
  // EXPECT_THROW also accepts classes derived from the one named, so this holds for a more
  // specific exception too.
  EXPECT_THROW(fresh.ToByteArray(), std::runtime_error);

  PBUserBagData parsed;
  parsed.ParseFrom({});
  // The getter returns 0 for a missing capacity, so only HasBagCapacity tells it from a capacity
  // of 0 that was sent.
  EXPECT_FALSE(parsed.HasBagCapacity());
  EXPECT_EQ(parsed.BagCapacity(), 0);
}

}  // namespace
