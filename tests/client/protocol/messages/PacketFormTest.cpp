// The id factory and the common form on the real message classes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "MessageTestBytes.h"
#include "protocol/messages/Messages.h"

namespace {

using namespace kelgame::message;
using Bytes = std::vector<uint8_t>;

TEST(PacketFormTest, CreatePacketBuildsEveryIdAndNothingElse) {
  // The bounds are the first and last id that have a class, so both have to move when a message is
  // added at either end.
  for (int32_t id = 20002; id <= 20112; ++id) {
    SCOPED_TRACE(id);
    std::unique_ptr<PacketDistributed> packet = PacketDistributed::CreatePacket(id);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getMessageID(), id);
    // Each id has a class of its own.
    std::unique_ptr<PacketDistributed> previous = PacketDistributed::CreatePacket(id - 1);
    // For 20002 the previous id is 20001, which has no class, so there is nothing to compare.
    if (previous) {
      EXPECT_NE(typeid(*packet), typeid(*previous));
    }
    // Empty input has to parse for each class, including those with required fields, since these
    // are checked only on writing.
    packet->ParseFrom({});
  }
  for (int32_t id : {20001, -1, 20113, 0, 20000, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(PacketDistributed::CreatePacket(id), nullptr) << id;
  }
  // The temporary pointer lives until the end of the full expression, long enough for the cast
  // result to be compared with null.
  EXPECT_NE(dynamic_cast<CSLogin*>(PacketDistributed::CreatePacket(20002).get()), nullptr);
  EXPECT_NE(dynamic_cast<SCPPVerifyCharge*>(PacketDistributed::CreatePacket(20112).get()), nullptr);
  EXPECT_EQ(PBUserBagData().getMessageID(), 0) << "a record built directly keeps id 0";
}

TEST(PacketFormTest, MessageIdNamesTheTransportIdsAndTheClasses) {
  EXPECT_EQ(static_cast<int32_t>(MessageID::SessionDropped), 20001);
  EXPECT_EQ(static_cast<int32_t>(MessageID::RequestFailed), -1);
  EXPECT_EQ(static_cast<int32_t>(MessageID::SCBattleData), 20021);
  EXPECT_EQ(static_cast<int32_t>(MessageID::SCPPVerifyCharge), 20112);
}

TEST(PacketFormTest, RealClassesSkipUnknownFieldsAndPackedLists) {
  CSGamble gamble;
  // Type 1, then an unknown varint, fixed64, string, fixed32 and group, then Times 10.
  gamble.ParseFrom(
      MessageTestBytes::Hex("08 01 18 05 21 01 02 03 04 05 06 07 08 2A 01 61 2D 01 02 03 04 33 08 01 34 10 0A"));
  EXPECT_EQ(gamble.Type(), 1);
  EXPECT_EQ(gamble.Times(), 10);
  // Only the two known fields come back out; the unknown ones are dropped on reading.
  EXPECT_EQ(MessageTestBytes::ToHex(gamble.ToByteArray()), "08 01 10 0A");

  SCSellCard sold;
  sold.ParseFrom(MessageTestBytes::Hex("0A 02 05 07 10 64 08 09"));  // card_guid packed, New_money 100, card_guid 9
  // The packed 5 and 7 are skipped as a field of the wrong wire type, so just the separately
  // tagged 9 remains.
  EXPECT_EQ(sold.card_guidList(), std::vector<int64_t>{9});
  EXPECT_EQ(sold.New_money(), 100);
}

TEST(PacketFormTest, RealClassesRefuseMalformedReplies) {
  // In order: a varint cut off, a length past the end, a zero tag first and then after a field,
  // wire type 6, a group end without a start, and a varint of eleven bytes.
  for (const char* bytes : {"08", "0A 05 08", "00", "08 01 00", "0E", "0C", "08 FF FF FF FF FF FF FF FF FF FF 01"}) {
    SCOPED_TRACE(bytes);
    SCAskUserData reply;
    EXPECT_THROW(reply.ParseFrom(MessageTestBytes::Hex(bytes)), InvalidProtocolBufferException);
  }
}

TEST(PacketFormTest, MissingRequiredFieldIsReadButNotWritten) {
  PBUserBagData bag;
  EXPECT_THROW(bag.ToByteArray(), InvalidProtocolBufferException);
  // Reading succeeds without the capacity but does not supply it, so the next write still throws.
  bag.ParseFrom({});
  EXPECT_FALSE(bag.HasBagCapacity());
  EXPECT_EQ(bag.BagCapacity(), 0);
  EXPECT_THROW(bag.ToByteArray(), InvalidProtocolBufferException);
  bag.SetBagCapacity(50);
  EXPECT_EQ(MessageTestBytes::ToHex(bag.ToByteArray()), "08 32");

  PBUserBagData withCard;
  // 12 00 is a card of length zero: it counts as an element, and its missing fields block the
  // write although the bag's own capacity is set.
  withCard.ParseFrom(MessageTestBytes::Hex("08 32 12 00"));  // a card that lacks its own required fields
  EXPECT_EQ(withCard.cardInfoCount(), 1);
  EXPECT_THROW(withCard.ToByteArray(), InvalidProtocolBufferException);
}

}  // namespace
