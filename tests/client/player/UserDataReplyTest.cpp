#include "PlayerTestFixture.h"
#include "player/FormationKeys.h"
#include "protocol/messages/ItemInfo.h"
#include "protocol/messages/MissionInfo.h"
#include "protocol/messages/PBUserCopyData.h"
#include "protocol/messages/SCAskUserData.h"

namespace {

using kelgame::message::SCAskUserData;

class UserDataReplyTest : public PlayerTestFixture {
 protected:
  // The reply as the server would send it: built, encoded and parsed back.
  static SCAskUserData EncodedReply() {
    SCAskUserData reply;
    auto& base = reply.MutableBaseData();
    base = Base();
    base.SetBagCapacity(40);
    base.SetFreeCD(120);

    auto& bag = reply.MutableBagData();
    bag = Bag({Card(501, 1001, 1), Card(502, 1002, 0), Card(503, 1003, -1), Card(504, 1001, 2)});
    kelgame::message::ItemInfo item;
    item.SetItemId(10001);
    item.SetCount(6);
    bag.AddItemInfo(item);

    auto& copy = reply.MutableCopyData();
    for (const auto& [id, count] : {std::pair{101, 1}, {102, 2}, {103, 3}, {201, 1}}) {
      kelgame::message::MissionInfo mission;
      mission.SetBattleId(id);
      mission.SetCount(count);
      copy.AddNormalCopy(mission);
    }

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

  EXPECT_EQ(me.teamCards, (std::array<int64_t, 5>{502, 501, 504, -1, -1}));
  const std::array<int64_t, 6> formation{502, 501, 504, -1, -1, -1};
  EXPECT_EQ(me.battleArray, formation);
  for (size_t i = 0; i < formation.size(); ++i) {
    EXPECT_EQ(eng::PlayerPrefs::GetInt(std::string(FormationKeys::PositionKeys[i]), 0),
              formation[i]);
  }

  BuildChapterLists();
  Me().UpdateCopyList(Games::LogicObject::CopyType::Normal);
  const auto& chapters = me.normalMainCopyList;
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(chapters[0]->copyId, 2);
  EXPECT_EQ(Counts(*Chapter(chapters, 1)), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Counts(*Chapter(chapters, 2)), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(Chapter(chapters, 1)->state, 2);
  EXPECT_EQ(Chapter(chapters, 2)->state, 0);

  Player::ReleaseMe();
  EXPECT_TRUE(Me().cardBagList.empty());
  EXPECT_EQ(Me().accountName, "");
  EXPECT_EQ(Me().teamCards, (std::array<int64_t, 5>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(Me().freeLotteryCD, -1.0);
}

TEST_F(UserDataReplyTest, AbsentRecordsLeaveBagAndStagesButZeroTheCounters) {
  Me().setUserInfo(EncodedReply());
  const auto cards = Me().cardBagList;
  const auto stages = Me().normalCopys;
  Me().setUserInfo(SCAskUserData{});
  EXPECT_EQ(Me().cardBagList, cards);
  EXPECT_EQ(Me().normalCopys, stages);
  EXPECT_EQ(Me().money, 0);
  EXPECT_EQ(Me().accountName, "");
  EXPECT_EQ(Me().freeLotteryCD, 120.0);
}

}  // namespace
