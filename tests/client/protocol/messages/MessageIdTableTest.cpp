// The message ids as the protocol fixes them; peers rely on every one. A name swapped in the id
// table of the schema builds, and is caught here.
#include <gtest/gtest.h>

#include <typeinfo>

#include "protocol/messages/Messages.h"

namespace {

namespace msg = kelgame::message;

// One expected message: the hand-written id next to what the build produces for the same name.
// Keeping both lets the test compare the enum with a number that does not come from it.
struct Row {
  const char* name;
  int32_t id;
  // A pointer, because type_info cannot be copied; the object it points to lives until the program
  // ends.
  const std::type_info* type;
  int32_t tableId;  // what the generated MessageID gives the name
};

// One name yields the text, the class and the enum member, so a row compiles only if the name
// exists both as a class and in MessageID. The id is the one part typed by hand, and it must stay
// a literal: taken from the enum, it would make the comparison with tableId pass for any value.
#define ROW(name, id) \
  Row { #name, id, &typeid(msg::name), static_cast < int32_t>(msg::MessageID::name) }

// The ids run without a gap from 20002 to 20112. The test walks only these rows, so a message
// missing from the list is not checked here.
const Row kRows[] = {
    ROW(CSLogin, 20002),
    ROW(SCLoginRet, 20003),
    ROW(CSAskUserData, 20004),
    ROW(PBUserBaseData, 20005),
    ROW(PBUserBagData, 20006),
    ROW(PBUserCopyData, 20007),
    ROW(SCAskUserData, 20008),
    ROW(MissionInfo, 20009),
    ROW(CopyInfo, 20010),
    ROW(ItemInfo, 20011),
    ROW(CardInfo, 20012),
    ROW(DropBag, 20013),
    ROW(BattleCard, 20014),
    ROW(CSBattleData, 20015),
    ROW(DataBuffInfo, 20016),
    ROW(DataSingleAction, 20017),
    ROW(DataAction, 20018),
    ROW(DataRound, 20019),
    ROW(DataBattle, 20020),
    ROW(SCBattleData, 20021),
    ROW(CSPVPBattleData, 20022),
    ROW(SCPVPBattleData, 20023),
    ROW(CSChangeMember, 20024),
    ROW(SCChangeMember, 20025),
    ROW(CSCardCombining, 20026),
    ROW(SCCardCombiningRet, 20027),
    ROW(CSCardEvolve, 20028),
    ROW(SCCardEvolveRet, 20029),
    ROW(CSCardStrengthen, 20030),
    ROW(SCCardStrengthenRet, 20031),
    ROW(CSFriendsList, 20032),
    ROW(SCFriendsList, 20033),
    ROW(CSSearchFriend, 20034),
    ROW(SCSearchFriend, 20035),
    ROW(CSGiveFriendPower, 20036),
    ROW(SCGiveFriendPower, 20037),
    ROW(CSGetFriendPower, 20038),
    ROW(SCGetFriendPower, 20039),
    ROW(CSADDFriend, 20040),
    ROW(SCADDFriend, 20041),
    ROW(CSDeleteFriend, 20042),
    ROW(SCDeleteFriend, 20043),
    ROW(CSGetRandomAssistanceList, 20044),
    ROW(SCGetRandomAssistanceList, 20045),
    ROW(PBFriend, 20046),
    ROW(CSSellCard, 20047),
    ROW(SCSellCard, 20048),
    ROW(SCErrorMsg, 20049),
    ROW(CSMailList, 20050),
    ROW(SCMailList, 20051),
    ROW(PBMail, 20052),
    ROW(CSMailDelete, 20053),
    ROW(SCMailDelete, 20054),
    ROW(CSMailSend, 20055),
    ROW(SCMailSend, 20056),
    ROW(CSMailFriend, 20057),
    ROW(SCMailFriend, 20058),
    ROW(CSMailSystem, 20059),
    ROW(SCMailSystem, 20060),
    ROW(CSMailRead, 20061),
    ROW(SCMailRead, 20062),
    ROW(CSGMcmds, 20063),
    ROW(SCGMcmds, 20064),
    ROW(CSTaskList, 20065),
    ROW(SCTaskList, 20066),
    ROW(PBTask, 20067),
    ROW(CSFinishTask, 20068),
    ROW(SCFinishTask, 20069),
    ROW(CSShop, 20070),
    ROW(SCShopRet, 20071),
    ROW(CSGamble, 20072),
    ROW(SCGambleRet, 20073),
    ROW(CSGuide, 20074),
    ROW(SCGuide, 20075),
    ROW(ButtonInfo, 20076),
    ROW(CSChangeName, 20077),
    ROW(SCChangeName, 20078),
    ROW(CSBindAccount, 20079),
    ROW(SCBindAccount, 20080),
    ROW(CSAskPVPList, 20081),
    ROW(SCAskPVPList, 20082),
    ROW(PVPUserBaseData, 20083),
    ROW(CSAskScoreShopFresh, 20084),
    ROW(SCAskScoreShopFresh, 20085),
    ROW(CSPVPShop, 20086),
    ROW(SCPVPShopRet, 20087),
    ROW(ProductInfo, 20088),
    ROW(CSProductList, 20089),
    ROW(SCProductList, 20090),
    ROW(CSClearBattleData, 20091),
    ROW(SCClearBattleData, 20092),
    ROW(CSRandomCardFree, 20093),
    ROW(SCRandomCardFree, 20094),
    ROW(CS20038, 20095),
    ROW(SC30038, 20096),
    ROW(CS20039, 20097),
    ROW(SC30039, 20098),
    ROW(CS20040, 20099),
    ROW(SC30040, 20100),
    ROW(CS20041, 20101),
    ROW(SC30041, 20102),
    ROW(CSscode, 20103),
    ROW(SCscode, 20104),
    ROW(CSVEloProductList, 20105),
    ROW(SCVEloProductList, 20106),
    ROW(CSVEloVerifyCharge, 20107),
    ROW(SCVEloVerifyCharge, 20108),
    ROW(CSPPProductList, 20109),
    ROW(SCPPProductList, 20110),
    ROW(CSPPVerifyCharge, 20111),
    ROW(SCPPVerifyCharge, 20112),
};

#undef ROW

TEST(MessageIdTableTest, EveryIdMakesItsClassAndTheTableNamesIt) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Three separate lookups must agree on the row: the enum value, the name found from the id,
    // and the class the factory builds. Two swapped names, such as CSLogin and SCLoginRet, would
    // give tableId 20003 where the row says 20002.
    EXPECT_EQ(row.tableId, row.id);
    EXPECT_EQ(msg::MessageIDName(row.id), row.name);
    const std::unique_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(row.id);
    // ASSERT leaves the test on null, because the lines below dereference the packet.
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getMessageID(), row.id);
    // Applied to a reference to a polymorphic object, typeid gives the class that was really
    // built, not PacketDistributed.
    const PacketDistributed& made = *packet;
    EXPECT_TRUE(typeid(made) == *row.type) << typeid(made).name();
  }
}

TEST(MessageIdTableTest, TheTwoTransportIdsHaveNoClass) {
  // These two members are in the enum and have names, yet there is nothing to build for them. Code
  // that creates a packet from an id therefore has to handle a null result even for an id the enum
  // knows.
  EXPECT_EQ(static_cast<int32_t>(msg::MessageID::RequestFailed), -1);
  EXPECT_EQ(static_cast<int32_t>(msg::MessageID::SessionDropped), 20001);
  // 20000 and 20113 lie just outside the enum's positive ids and catch a range check that is off
  // by one.
  for (const int32_t id : {-1, 20001, 20000, 20113}) EXPECT_EQ(PacketDistributed::CreatePacket(id), nullptr) << id;
  EXPECT_EQ(msg::MessageIDName(-1), "RequestFailed");
  EXPECT_EQ(msg::MessageIDName(20001), "SessionDropped");
  EXPECT_EQ(msg::MessageIDName(20113), "20113") << "an id without a member is named by its number";
}

}  // namespace
