/*
 * Checks the wire bytes of the battle, battle log and ranked fight messages against expected hex.
 * Three functions build lists of Golden cases, and one parameterised test hands each case to
 * RunGolden, which fills, encodes, reads back and rewrites it; cases made with Read are only
 * parsed. SentCard, Acting and CriticalKill supply records that several cases nest, so a change to
 * one of them also shifts the expected bytes and length prefixes of the cases around it. In the
 * hex, a tag is the field number times 8 plus the wire type: 08 is field 1 as a number, 12 is
 * field 2 with a length.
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

// As the client sends its own card: the five filled fields, zeros included, and the empty Bag.
BattleCard SentCard(uint64_t guid, int32_t templateId, int32_t place, int32_t state, int32_t isFriend) {
  // Bag is not touched here, yet such a card still ends in 32 00, field 6 with length 0.
  BattleCard c;
  c.SetCardguid(guid);
  c.SetCardID(templateId);
  c.SetPlace_idx(place);
  c.SetState(state);
  c.SetIsfriend(isFriend);
  return c;
}

// The bytes of SentCard(5, 101, 0, 0, 0), where 10 65 is the card id 101. They are twelve bytes
// long, which is why messages that nest this card put the length 0C in front of it.
const char* const kSentCard5 = "08 05 10 65 18 00 20 00 28 00 32 00";

// Encodes to eight bytes, 08 02 10 F9 55 40 DE 02, so a nested copy has the length 08. Fields left
// unset, such as Att_value, add no bytes.
DataSingleAction Acting() {
  DataSingleAction a;
  a.SetCard_idx(2);
  a.SetSkillid(11001);
  a.SetCur_hp(350);
  return a;
}

// Encodes to seventeen bytes (hex 11): two for the slot, eleven for Att_value with its tag, and
// two each for BeCrit and Cur_hp. Cur_hp is set to 0 on purpose, because an unset field would be
// left out.
DataSingleAction CriticalKill() {
  DataSingleAction a;
  a.SetCard_idx(7);
  a.SetAtt_value(-120);
  a.SetBeCrit(1);
  a.SetCur_hp(0);
  return a;
}

// Case names become test names through CaseName, so they must be unique within a list and hold
// only letters, digits and underscores. The SC messages here write their record fields even when
// unset: in a fresh SCBattleData, 12 03 8A 01 00 is field 2 holding three bytes, which are
// themselves an empty field 17.
std::vector<Golden> BattleCases() {
  return {
      Case<BattleCard>(
          "BattleCardSent", MessageID::BattleCard, Mode::Encode,
          [](BattleCard& m) {
            m.SetCardguid(5);
            m.SetCardID(101);
            // Setting 0 marks the field as present, so 18 00, 20 00 and 28 00 must all appear in
            // the bytes.
            m.SetPlace_idx(0);
            m.SetState(0);
            m.SetIsfriend(0);
          },
          H(kSentCard5), [](const BattleCard& m) { EXPECT_FALSE(m.Bag().HasType()); }),
      // The assist friend's card, dead in the first fight.
      Case<BattleCard>(
          "BattleCardFriendDead", MessageID::BattleCard, Mode::Encode,
          [](BattleCard& m) {
            m.SetCardguid(77);
            // 205 is 77 + 1 * 128, written low seven bits first with the top bit marking that more
            // follows: CD 01.
            m.SetCardID(205);
            m.SetPlace_idx(2);
            m.SetState(1);
            m.SetIsfriend(1);
          },
          H("08 4D 10 CD 01 18 02 20 01 28 01 32 00")),
      // As the server sends an enemy card: a guid above 2^63 stays unsigned.
      Case<BattleCard>(
          "BattleCardReceived", MessageID::BattleCard, Mode::Encode,
          [](BattleCard& m) {
            // This is 2^64 - 2 and fills ten bytes, FE to 01. Read as a signed number it would
            // come back as -2.
            m.SetCardguid(18446744073709551614ULL);
            m.SetCardID(101);
            m.SetPlace_idx(7);
            m.SetState(0);
            // Filling the record in place gives 32 05 and then the five bytes 08 02 10 CD 01.
            // Isfriend is not set, so no 28 tag stands between State and the bag.
            m.MutableBag().SetType(2);
            m.MutableBag().SetValue(205);
            // 1200 is 48 + 9 * 128, hence B0 09.
            m.SetInit_hp(1200);
            m.SetCommSkillId(11001);
            m.SetVolSkillId(11002);
            m.SetCombSkillId(12001);
          },
          H("08 FE FF FF FF FF FF FF FF FF 01 10 65 18 07 20 00 32 05 08 02 10 CD 01 38 B0 09"
            " 40 F9 55 48 FA 55 50 E1 5D"),
          [](const BattleCard& m) {
            EXPECT_EQ(m.Cardguid(), 18446744073709551614ULL);
            EXPECT_TRUE(m.HasBag());
            EXPECT_EQ(m.Bag().Value(), 205);
            EXPECT_EQ(m.CombSkillId(), 12001);
          }),
      // First fight of stage 1001 with assist friend 7: Cost_money 0 is present and written.
      Case<CSBattleData>(
          "CSBattleDataFirstFight", MessageID::CSBattleData, Mode::Encode,
          [](CSBattleData& m) {
            // 1001 is 105 + 7 * 128, hence E9 07.
            m.SetMissionID(1001);
            m.SetRound(1);
            m.SetFriendguid(7);
            m.AddInfo(SentCard(5, 101, 0, 0, 0));
            m.SetCost_money(0);
          },
          H("08 E9 07 10 01 18 07 22 0C") + H(kSentCard5) + H("28 00"),
          [](const CSBattleData& m) {
            // ASSERT leaves the check at a wrong count, before GetInfo(0) would reach for a card
            // that is not there.
            ASSERT_EQ(m.infoCount(), 1);
            EXPECT_EQ(m.GetInfo(0).CardID(), 101);
            EXPECT_TRUE(m.HasCost_money());
          }),
      Case<CSPVPBattleData>(
          "CSPVPBattleData", MessageID::CSPVPBattleData, Mode::Encode,
          [](CSPVPBattleData& m) {
            // 300 is 44 + 2 * 128, hence AC 02. The card list is field 3 (1A) in this message, but
            // field 4 (22) in CSBattleData.
            m.SetGuid(300);
            m.SetRound(3);
            m.AddInfo(SentCard(5, 101, 0, 0, 0));
          },
          H("08 AC 02 10 03 1A 0C") + H(kSentCard5)),
      Case<CSClearBattleData>(
          "CSClearBattleDataFinish", MessageID::CSClearBattleData, Mode::Encode, [](CSClearBattleData&) {}, H("")),
      Case<CSClearBattleData>(
          "CSClearBattleDataClear", MessageID::CSClearBattleData, Mode::Encode,
          [](CSClearBattleData& m) { m.SetCopyDetial(1); }, H("08 01")),
      Case<SCBattleData>(
          "SCBattleDataFresh", MessageID::SCBattleData, Mode::Encode, [](SCBattleData&) {},
          H("0A 00 12 03 8A 01 00 1A 00 22 00")),
      // Only the battle log arrives; the other records are there, empty.
      Read<SCBattleData>("SCBattleDataOnlyBattle", MessageID::SCBattleData, H("0A 07 18 00 20 E9 07 28 01"),
                         [](const SCBattleData& m) {
                           // 0A 07 opens a battle record of seven bytes: Win_idx 0, MissionID 1001
                           // and Round_count 1.
                           EXPECT_TRUE(m.HasBattle());
                           EXPECT_EQ(m.Battle().MissionID(), 1001);
                           EXPECT_EQ(m.Battle().Round_count(), 1);
                           EXPECT_FALSE(m.HasBaseData());
                           EXPECT_FALSE(m.HasBagData());
                           EXPECT_FALSE(m.HasCopyData());
                           // The getters of absent records still give an empty record, so callers
                           // can count without asking Has first.
                           EXPECT_EQ(m.BagData().cardInfoCount(), 0);
                           EXPECT_EQ(m.CopyData().normalCopyCount(), 0);
                         }),
      Case<SCPVPBattleData>(
          "SCPVPBattleDataFresh", MessageID::SCPVPBattleData, Mode::Encode, [](SCPVPBattleData&) {},
          H("0A 00 12 03 8A 01 00 1A 00 22 00")),
      Case<SCClearBattleData>(
          "SCClearBattleDataFresh", MessageID::SCClearBattleData, Mode::Encode, [](SCClearBattleData&) {},
          H("12 03 8A 01 00 1A 00")),
      Case<SCClearBattleData>(
          "SCClearBattleDataClosed", MessageID::SCClearBattleData, Mode::Encode,
          [](SCClearBattleData& m) { m.SetResult(0); }, H("08 00 12 03 8A 01 00 1A 00")),
  };
}

// The larger cases nest the smaller ones, and each level adds a tag and a length. A change in the
// size of one action therefore has to be carried into the lengths of the action pair, the round
// and the battle.
std::vector<Golden> BattleLogCases() {
  return {
      // A reached card on slot 7: -120 takes ten bytes.
      Case<DataSingleAction>(
          "DataSingleActionCriticalKill", MessageID::DataSingleAction, Mode::Encode,
          [](DataSingleAction& m) {
            m.SetCard_idx(7);
            // A negative number is widened to 64 bits and cut into groups of seven bits: 88 for
            // the lowest, eight times FF, then 01 for the last bit.
            m.SetAtt_value(-120);
            m.SetBeCrit(1);
            m.SetCur_hp(0);
          },
          H("08 07 18 88 FF FF FF FF FF FF FF FF 01 38 01 40 00"),
          [](const DataSingleAction& m) {
            EXPECT_EQ(m.Att_value(), -120);
            // Heti_idx was not set, so it must stay absent rather than read as a partner on slot
            // 0.
            EXPECT_FALSE(m.HasHeti_idx());
            EXPECT_EQ(m.buffInfoCount(), 0);
          }),
      // An acting card on slot 2 playing its combined skill with the partner on slot 3.
      Case<DataSingleAction>(
          "DataSingleActionCombined", MessageID::DataSingleAction, Mode::Encode,
          [](DataSingleAction& m) {
            m.SetCard_idx(2);
            m.SetSkillid(11001);
            // The buff takes five bytes, so 22 05 stands before it. Its id 3001 is 57 + 23 * 128,
            // hence B9 17.
            DataBuffInfo buff;
            buff.SetBuf_id(3001);
            buff.SetBuf_value(2);
            m.AddBuffInfo(std::move(buff));
            // 350 is 94 + 2 * 128, hence DE 02.
            m.SetCur_hp(350);
            m.SetHeti_idx(3);
          },
          H("08 02 10 F9 55 22 05 08 B9 17 10 02 40 DE 02 48 03"),
          [](const DataSingleAction& m) {
            ASSERT_EQ(m.buffInfoCount(), 1);
            EXPECT_EQ(m.GetBuffInfo(0).Buf_id(), 3001);
            EXPECT_EQ(m.Heti_idx(), 3);
          }),
      Case<DataSingleAction>(
          "DataSingleActionAttackType", MessageID::DataSingleAction, Mode::Encode,
          [](DataSingleAction& m) {
            // Two fields are enough for ToByteArray, which Encode cases go through and which
            // throws when a required field is absent.
            m.SetCard_idx(1);
            m.SetAtt_type(4);
          },
          H("08 01 30 04")),
      Case<DataBuffInfo>(
          "DataBuffInfo", MessageID::DataBuffInfo, Mode::Encode,
          [](DataBuffInfo& m) {
            m.SetBuf_id(3001);
            m.SetBuf_value(2);
          },
          H("08 B9 17 10 02")),
      Case<DropBag>(
          "DropBagMoney", MessageID::DropBag, Mode::Encode,
          [](DropBag& m) {
            m.SetType(1);
            // 500 is 116 + 3 * 128, hence F4 03.
            m.SetValue(500);
          },
          H("08 01 10 F4 03")),
      Case<DropBag>(
          "DropBagNegativeType", MessageID::DropBag, Mode::Encode, [](DropBag& m) { m.SetType(-1); },
          H("08 FF FF FF FF FF FF FF FF FF 01"), [](const DropBag& m) { EXPECT_EQ(m.Type(), -1); }),
      Case<DataAction>(
          "DataAction", MessageID::DataAction, Mode::Encode,
          [](DataAction& m) {
            // The acting side is field 1 (0A 08) and the side it hits is field 2 (12 11), with the
            // lengths of Acting and CriticalKill.
            m.AddAttacker_actions(Acting());
            m.AddBe_attacker_actions(CriticalKill());
          },
          H("0A 08 08 02 10 F9 55 40 DE 02 12 11 08 07 18 88 FF FF FF FF FF FF FF FF 01 38 01"
            " 40 00")),
      Case<DataRound>(
          "DataRound", MessageID::DataRound, Mode::Encode,
          [](DataRound& m) {
            // The length 1D is the whole action: 2 + 8 bytes for the attacker and 2 + 17 for the
            // target make 29.
            DataAction action;
            action.AddAttacker_actions(Acting());
            action.AddBe_attacker_actions(CriticalKill());
            m.AddActions(std::move(action));
          },
          H("0A 1D 0A 08 08 02 10 F9 55 40 DE 02 12 11 08 07 18 88 FF FF FF FF FF FF FF FF 01"
            " 38 01 40 00")),
      Case<DataBattle>(
          "DataBattleEveryField", MessageID::DataBattle, Mode::Encode,
          [](DataBattle& m) {
            // CardID and Isfriend are left out here, so this card takes eight bytes instead of the
            // twelve of kSentCard5. The empty Bag still closes it.
            BattleCard card;
            card.SetCardguid(5);
            card.SetPlace_idx(0);
            card.SetState(0);
            m.AddUserCard(std::move(card));
            DataAction action;
            action.AddAttacker_actions(Acting());
            action.AddBe_attacker_actions(CriticalKill());
            // With the tag and length of its action, the round is 2 + 29 = 31 bytes, hence 12 1F.
            DataRound round;
            round.AddActions(std::move(action));
            m.AddRounds(std::move(round));
            // Must be set even though it is 0; otherwise 18 00 would be missing from the bytes.
            m.SetWin_idx(0);
            m.SetMissionID(1001);
            m.SetRound_count(1);
            DropBag drop;
            drop.SetType(2);
            drop.SetValue(205);
            m.AddDrops(std::move(drop));
            m.SetAdd_exp(30);
            m.SetFriendguid(7);
            // A text is written as its byte count and then its bytes: 4A 03 41 6D 69.
            m.SetFriendname("Ami");
            m.SetFriendlevel(12);
            m.SetFriendCardLev(20);
            m.SetGetFriendPoint(5);
            m.SetIsFriend(0);
          },
          H("0A 08 08 05 18 00 20 00 32 00 12 1F 0A 1D 0A 08 08 02 10 F9 55 40 DE 02 12 11 08 07 18 88"
            " FF FF FF FF FF FF FF FF 01 38 01 40 00 18 00 20 E9 07 28 01 32 05 08 02 10 CD 01 38 1E"
            " 40 07 4A 03 41 6D 69 50 0C 58 14 60 05 68 00"),
          [](const DataBattle& m) {
            // Guards the nested GetRounds(0) lookups below against an empty list.
            ASSERT_EQ(m.roundsCount(), 1);
            const DataAction& action = m.GetRounds(0).GetActions(0);
            EXPECT_EQ(action.GetAttacker_actions(0).Skillid(), 11001);
            EXPECT_EQ(action.GetBe_attacker_actions(0).Att_value(), -120);
            EXPECT_EQ(m.GetDrops(0).Value(), 205);
            EXPECT_EQ(m.Friendguid(), 7u);
            EXPECT_TRUE(m.HasIsFriend());
          }),
      // Required fields are not checked on reading: an empty log reads as a won fight.
      Read<DataBattle>("DataBattleEmpty", MessageID::DataBattle, H(""),
                       [](const DataBattle& m) {
                         // Win_idx() gives 0 for an absent field as well as for a stored 0, so
                         // only HasWin_idx tells the two apart.
                         EXPECT_FALSE(m.HasWin_idx());
                         EXPECT_EQ(m.Win_idx(), 0);
                         EXPECT_EQ(m.roundsCount(), 0);
                       }),
  };
}

// Besides plain requests, these cases cover a score beyond 32 bits, a negative result and a
// message with no fields, which encodes to no bytes at all.
std::vector<Golden> RankedCases() {
  return {
      Case<CSAskPVPList>(
          "CSAskPVPList", MessageID::CSAskPVPList, Mode::Encode, [](CSAskPVPList& m) { m.SetHeroGuid(1); }, H("08 01")),
      Case<CSAskScoreShopFresh>(
          "CSAskScoreShopFresh", MessageID::CSAskScoreShopFresh, Mode::Encode,
          [](CSAskScoreShopFresh& m) { m.SetGuid(1); }, H("08 01")),
      Case<CSPVPShop>(
          "CSPVPShop", MessageID::CSPVPShop, Mode::Encode,
          [](CSPVPShop& m) {
            m.SetPlayer_guid(1);
            m.SetType(4);
          },
          H("08 01 10 04")),
      Case<SCAskPVPList>(
          "SCAskPVPList", MessageID::SCAskPVPList, Mode::Encode,
          [](SCAskPVPList& m) {
            m.SetNHeroRank(3);
            m.SetNHeroPVPTimes(2);
            // Larger than the 32-bit signed limit of 2147483647, so a narrower field would lose
            // it. It takes five bytes, 80 BC C1 96 0B.
            m.SetNHeroScore(3000000000LL);
            // The opponent's nine fields take 23 bytes, which gives the prefix 22 17.
            PVPUserBaseData foe;
            foe.SetNGuid(300);
            foe.SetName("Foe");
            foe.SetNTempleID(101);
            foe.SetNLevel(20);
            foe.SetNRank(4);
            // 5000 is 8 + 39 * 128, hence 88 27.
            foe.SetNFight(5000);
            foe.SetSkill_level(3);
            foe.SetAdd_quality_att(1);
            foe.SetAdd_quality_hp(2);
            m.AddUserInfo(std::move(foe));
          },
          H("08 03 10 02 18 80 BC C1 96 0B 22 17 08 AC 02 12 03 46 6F 65 18 65 20 14 28 04 30 88 27"
            " 38 03 40 01 48 02"),
          [](const SCAskPVPList& m) {
            EXPECT_EQ(m.NHeroScore(), 3000000000LL);
            ASSERT_EQ(m.userInfoCount(), 1);
            EXPECT_EQ(m.GetUserInfo(0).NFight(), 5000);
            EXPECT_EQ(m.GetUserInfo(0).Add_quality_hp(), 2);
          }),
      Case<PVPUserBaseData>(
          "PVPUserBaseDataFresh", MessageID::PVPUserBaseData, Mode::Encode, [](PVPUserBaseData&) {}, H("")),
      Case<SCPVPShopRet>(
          "SCPVPShopRetNegative", MessageID::SCPVPShopRet, Mode::Encode, [](SCPVPShopRet& m) { m.SetResult(-1); },
          H("08 FF FF FF FF FF FF FF FF FF 01 12 00"), [](const SCPVPShopRet& m) { EXPECT_EQ(m.Result(), -1); }),
      Case<SCPVPShopRet>(
          "SCPVPShopRet", MessageID::SCPVPShopRet, Mode::Encode,
          [](SCPVPShopRet& m) {
            m.SetResult(0);
            // 150 is 22 + 1 * 128, hence 96 01. The 12 00 before it is record field 2, written
            // although the case does not set it.
            m.SetNScore(150);
          },
          H("08 00 12 00 18 96 01"), [](const SCPVPShopRet& m) { EXPECT_EQ(m.NScore(), 150); }),
  };
}

// An empty fixture whose only purpose is to let the three lists share one test body.
class BattleGolden : public testing::TestWithParam<Golden> {};

TEST_P(BattleGolden, EncodesToTheseBytesAndReadsBack) { RunGolden(GetParam()); }

// The first argument leads the test name, as in
// Battle/BattleGolden.EncodesToTheseBytesAndReadsBack/BattleCardSent, so equal case names in
// different lists do not clash.
INSTANTIATE_TEST_SUITE_P(Battle, BattleGolden, testing::ValuesIn(BattleCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(BattleLog, BattleGolden, testing::ValuesIn(BattleLogCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Ranked, BattleGolden, testing::ValuesIn(RankedCases()), CaseName);

}  // namespace
