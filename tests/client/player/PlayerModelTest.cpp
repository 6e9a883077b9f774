/*
 * Checks how server replies become the state of the player model: base data, the card bag and the
 * choices that refer to cards. Tests build a reply with the fixture's Base, Card and Bag helpers,
 * hand it to SetUserBaseData or SetUserBagData and read the model's fields. A bag reply replaces
 * the card objects, so much of the code here is about what happens to pointers, team slots and
 * chosen materials that refer to the earlier ones. Log entries, the engine clock, the tutorial
 * step and the list of protected cards are shared state outside the model that some tests set or
 * count.
 */
#include <chrono>
#include <map>

#include "PlayerTestFixture.h"
#include "battle/BattleRoundData.h"
#include "core/roots/GameManager.h"
#include "engine/Clock.h"
#include "protocol/messages/DataBattle.h"
#include "protocol/messages/DropBag.h"
#include "protocol/messages/ItemInfo.h"

namespace {

using kelgame::message::PBUserBaseData;

class PlayerModelTest : public PlayerTestFixture {};

TEST_F(PlayerModelTest, ReleaseGivesAFreshModelWithTheInitialValues) {
  Player* first = Player::GetMe();
  EXPECT_EQ(first, Player::GetMe());
  // Each value differs from its default, so a field that survived the release would show up below.
  first->assistIndex = 2;
  first->battleSpeed = 3;
  first->freeLotteryCD = 12.0;
  first->selectHeroFlag = false;
  first->teamCards[0] = 5;
  first->battleArray[1] = 5;
  first->money = 99;

  Player::ReleaseMe();
  // From here on first refers to the model that was given up, so the fields are read through a new
  // GetMe call.
  const Player& me = Me();
  EXPECT_EQ(me.assistIndex, -1);
  EXPECT_EQ(me.battleSpeed, 1);
  EXPECT_EQ(me.freeLotteryCD, -1.0);
  EXPECT_TRUE(me.selectHeroFlag);
  EXPECT_EQ(me.money, 0);
  for (const int64_t slot : me.teamCards) EXPECT_EQ(slot, -1);
  for (const int64_t position : me.battleArray) EXPECT_EQ(position, -1);
  EXPECT_EQ(me.curCardGuid, -1);
  EXPECT_EQ(me.pvpEnemyGuid, -1);
  EXPECT_EQ(me.heroDetailIndex, -1);
  EXPECT_EQ(me.curCopyType, Games::LogicObject::CopyType::Normal);
  // The current mail is an empty-handed default in name only: an object exists from the start,
  // unlike the opponent list, which has no value until one is set.
  ASSERT_NE(me.curMail, nullptr);
  EXPECT_FALSE(me.pvpPlayerInfoList.has_value());
  EXPECT_TRUE(me.cardBagList.empty());
  for (const auto& material : me.updateMaterials) EXPECT_EQ(material, nullptr);
}

TEST_F(PlayerModelTest, BaseDataCopiesEveryCounterAndZeroesAbsentOnes) {
  const auto now = eng::Clock::TimePoint{} + std::chrono::seconds(1'700'000'000);
  // A fixed clock makes the start of the stamina clock computable to the second.
  eng::Clock::SetNow(now);
  PBUserBaseData base = Base();
  // 2^33 + 1 doesn't fit in 32 bits; cut to its low half it would be 1, so the check below notices
  // any narrowing on the way.
  base.SetPowertime((int64_t{1} << 33) + 1);
  base.SetLuckyPoint(3);
  base.SetBagCapacity(60);
  base.SetNoReadMail(2);
  base.SetNoGetQuest(4);
  base.SetFriendNumMax(20);
  base.SetPurchaseDollar(600);
  base.SetDaysAfterFirstLogin(9);
  Me().SetUserBaseData(base, 0);

  // Later SetUserBaseData calls update this same object, so the reference shows their results too.
  const Player& me = Me();
  EXPECT_EQ(me.accountName, "Hero");
  EXPECT_EQ(me.mail, 1);
  EXPECT_EQ(me.level, 10);
  EXPECT_EQ(me.exp, 250);
  EXPECT_EQ(me.money, 5000);
  EXPECT_EQ(me.dollar, 60);
  EXPECT_EQ(me.power, 40);
  EXPECT_EQ(me.leadership, 30);
  EXPECT_EQ(me.fpoint, 7);
  EXPECT_EQ(me.luckyPoint, 3);
  EXPECT_EQ(me.bagMax, 60);
  EXPECT_EQ(me.noReadMail, 2);
  EXPECT_EQ(me.noGetQuest, 4);
  EXPECT_EQ(me.friendNumMax, 20);
  EXPECT_EQ(me.purchaseDollar, 600);
  EXPECT_EQ(me.daysAfterFirstLogin, 9);
  // The stamina clock starts that many seconds before now.
  EXPECT_EQ(std::chrono::round<std::chrono::seconds>(now - GameManager::get_Instance()->powerClock).count(),
            (int64_t{1} << 33) + 1);

  // A record without the optional counters sets them to 0; only a fight naming its stage is
  // an unfinished one (a parsed record always holds an empty fight).
  Me().SetUserBaseData(Base(), 0);
  EXPECT_FALSE(Me().battleRoundData->isLastBattle);
  EXPECT_EQ(me.bagMax, 0);
  EXPECT_EQ(me.luckyPoint, 0);
  EXPECT_EQ(me.friendNumMax, 0);
  // Asking for the mutable record creates it without a stage, which isn't enough to count as an
  // unfinished fight.
  base.MutableLastBattleData();
  Me().SetUserBaseData(base, 0);
  EXPECT_FALSE(Me().battleRoundData->isLastBattle);
  base.MutableLastBattleData().SetMissionID(1001);
  base.MutableLastBattleData().SetRound_count(1);
  Me().SetUserBaseData(base, 0);
  EXPECT_TRUE(Me().battleRoundData->isLastBattle);
  EXPECT_EQ(Me().battleRoundData->missionId, 1001);
}

// The name is the server's text: the model keeps its bytes, the log line shows them as codes.
TEST_F(PlayerModelTest, TheNameTheServerSendsIsKeptAsSentAndLoggedEscaped) {
  // The explicit length of 7 is needed: built from the literal alone, the string would end at the
  // zero byte and hold just "a".
  const std::string name("a\0b\xFF\xFE\nc", 7);
  PBUserBaseData base = Base();
  base.SetName(name);
  Me().SetUserBaseData(base, 0);
  EXPECT_EQ(Me().accountName, name);
  // Counting the matching lines makes the test fail when the message is missing, where the
  // comparison inside the loop would simply not run.
  size_t lines = 0;
  for (const auto& e : eng::Debug::Entries())
    if (e.message.rfind("Base data: name ", 0) == 0) {
      ++lines;
      // The text is cut at ", level" so that only the name part is compared. The expected codes
      // are written with doubled backslashes, because the log holds the four characters \x00 and
      // not the byte.
      EXPECT_EQ(e.message.substr(0, e.message.find(", level")), "Base data: name a\\x00b\\xFF\\xFE\\x0Ac");
    }
  EXPECT_EQ(lines, 1u);
}

// The same record is applied twice and yields two drops, so a repeated reply adds its drops again
// instead of replacing the list.
TEST_F(PlayerModelTest, BeforeDropsAppendAndFreeCountdownChangesOnlyWhenSent) {
  PBUserBaseData base = Base();
  kelgame::message::DropBag drop;
  drop.SetType(2);
  drop.SetValue(1001);
  base.AddBeforeDrops(drop);
  Me().SetUserBaseData(base, 0);
  // 4.5 stands for a countdown already running. The record carries no FreeCD, so the second call
  // has to leave it alone.
  Me().freeLotteryCD = 4.5;
  Me().SetUserBaseData(base, 0);

  ASSERT_EQ(Me().beforeDropList.size(), 2u);
  EXPECT_EQ(Me().beforeDropList[1].type, 2);
  EXPECT_EQ(Me().beforeDropList[1].value, 1001);
  EXPECT_EQ(Me().freeLotteryCD, 4.5);

  // 2^31 + 5 is above the int32_t range and would turn negative if it passed through a 32-bit
  // integer.
  base.SetFreeCD((int64_t{1} << 31) + 5);
  Me().SetUserBaseData(base, 0);
  EXPECT_EQ(Me().freeLotteryCD, static_cast<double>((int64_t{1} << 31) + 5));
}

// With flag 1, steps 103 to 105 are taken over as reported, 108 becomes 109, 110 becomes 111 and
// 112 becomes 900, while the other steps listed leave the current one alone. With flag 0 nothing
// changes.
TEST_F(PlayerModelTest, EndOfStageBaseDataRestoresTheTutorialStep) {
  struct Case {
    int32_t reported, before, after;
  };
  // The cases that expect no change start from 42, a value none of them reports, so a step copied
  // by mistake can't look like one left alone.
  const Case cases[] = {
      {103, 0, 103}, {104, 0, 104}, {105, 0, 105}, {108, 0, 109}, {110, 0, 111}, {112, 0, 900},
      {106, 42, 42}, {107, 42, 42}, {109, 42, 42}, {111, 42, 42}, {900, 42, 42},  // a reported 900 is left alone by
                                                                                  // this reply
  };
  for (const auto& c : cases) {
    PBUserBaseData base = Base();
    base.SetFinish_step(c.reported);
    // Set once for both calls: the flag 0 call must leave it untouched, or the flag 1 call would
    // start from another step.
    GuideManager::get_Instance()->guideStep = c.before;
    Me().SetUserBaseData(base, 0);
    EXPECT_EQ(GuideManager::get_Instance()->guideStep, c.before) << "flag 0, " << c.reported;
    Me().SetUserBaseData(base, 1);
    EXPECT_EQ(GuideManager::get_Instance()->guideStep, c.after) << "flag 1, " << c.reported;
  }
}

// A new card goes in front of those with the same star. Cards 1 and 3 both have 3 stars, and 3
// came later, so the order is 2, 4, 3, 1.
TEST_F(PlayerModelTest, BagIsOrderedByStarLaterCardsFirstAmongEquals) {
  // Stars: 1001 3, 1002 5, 1003 4.
  Me().SetUserBagData(Bag({Card(1, 1001), Card(2, 1002), Card(3, 1001), Card(4, 1003)}));
  std::vector<int64_t> order;
  for (const auto& card : Me().cardBagList) order.push_back(card->cardGuid);
  EXPECT_EQ(order, (std::vector<int64_t>{2, 4, 3, 1}));
  EXPECT_EQ(Me().cardBagList[0]->star, 5);
}

// The bulk fill keeps the order the card-by-card insertion gives, ties and all.
TEST_F(PlayerModelTest, FillingTheBagGivesTheOrderOfAddingEachCard) {
  // Stars repeat and come unsorted, so ties are tested at several ranks. The 6-star card 11 leads,
  // followed by the 5-star cards 12, 5, 4 and 1, the latest first.
  const std::vector<int32_t> stars = {3, 5, 3, 1, 5, 5, 0, 2, 3, 1, 0, 6, 5};
  std::vector<std::shared_ptr<Games::LogicObject::UserCardItem>> cards;
  for (size_t i = 0; i < stars.size(); ++i) {
    cards.push_back(std::make_shared<Games::LogicObject::UserCardItem>());
    cards.back()->cardGuid = static_cast<int64_t>(i);
    cards.back()->star = stars[i];
  }
  Me().cardBagList.clear();
  for (const auto& card : cards) Me().AddCardToBag(card);
  // Copied before FillBag replaces the contents. The lists hold shared pointers, so equality means
  // the same card objects in the same order, not just equal stars.
  const auto added = Me().cardBagList;
  Me().FillBag(cards);
  EXPECT_EQ(Me().cardBagList, added);
}

TEST_F(PlayerModelTest, BagFillsCardFieldsTeamSlotsAndItems) {
  kelgame::message::CardInfo info = Card(11, 1002, 0, 7);
  info.SetSkill_level(3);
  info.SetAdd_quality_att(4);
  info.SetAdd_quality_hp(5);
  info.SetFightIndex(2);
  info.SetCurLevExp(33);
  // Member ids 0 and 4 are valid slots of the five-card team. 5 lies just past the end and -1
  // means no slot, so cards 13 and 14 enter the bag but not the team.
  auto bag = Bag({info, Card(12, 1001, 4), Card(13, 1001, 5), Card(14, 1001, -1)});
  kelgame::message::ItemInfo item;
  item.SetItemId(10000);
  item.SetCount(3);
  bag.AddItemInfo(item);
  // A stale entry in a slot that the reply doesn't name, to show that the whole team is rebuilt
  // and not just the named slots.
  Me().teamCards = {-1, 77, -1, -1, -1};
  Me().SetUserBagData(bag);

  const auto card = Me().GetUserCardByGUID(11);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->templateID, 1002);
  EXPECT_EQ(card->level, 7);
  EXPECT_EQ(card->skillLevel, 3);
  EXPECT_EQ(card->strengthenAttackTimes, 4);
  EXPECT_EQ(card->strengthenHpTimes, 5);
  EXPECT_EQ(card->fightIndex, 2);
  EXPECT_EQ(card->curLevExp, 33);
  EXPECT_EQ(card->memberID, 0);
  // The team is the one the bag names: a slot no card names is emptied (77 was a change the
  // server did not store); slots 5 and -1 name none.
  EXPECT_EQ(Me().teamCards, (std::array<int64_t, 5>{11, -1, -1, -1, 12}));
  ASSERT_EQ(Me().itemList.size(), 1u);
  EXPECT_EQ(Me().itemList[0]->itemId, 10000);
  EXPECT_EQ(Me().itemList[0]->count, 3);
}

// A reply without cards is refused as a whole: its items are dropped too, and the cards, formation
// and chosen materials stay as they were. One error is logged.
TEST_F(PlayerModelTest, BagWithoutCardsChangesNothing) {
  auto first = Bag({Card(1, 1001, 0)});
  kelgame::message::ItemInfo owned;
  owned.SetItemId(10000);
  owned.SetCount(1);
  first.AddItemInfo(owned);
  Me().SetUserBagData(first);
  const auto before = Me().cardBagList;
  const auto items = Me().itemList;
  const auto formation = Me().battleArray;
  auto itemsOnly = Bag({});
  kelgame::message::ItemInfo item;
  item.SetItemId(10001);
  item.SetCount(9);
  itemsOnly.AddItemInfo(item);
  // Puts a card among the chosen materials, since an accepted bag would have replaced it with a
  // new object.
  Me().updateMaterials[0] = before[0];
  // Cleared so that the count below covers the refused reply alone.
  eng::Debug::Clear();

  Me().SetUserBagData(itemsOnly);
  EXPECT_EQ(Me().cardBagList, before);
  EXPECT_EQ(Me().itemList, items);
  EXPECT_EQ(Me().battleArray, formation);
  EXPECT_EQ(Me().updateMaterials[0], before[0]);
  EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(PlayerModelTest, ChosenMaterialsAreReResolvedPackedInReplyOrder) {
  Me().SetUserBagData(Bag({Card(1, 1001), Card(2, 1002), Card(3, 1003), Card(4, 1001)}));
  const auto old2 = Me().GetUserCardByGUID(2);
  const auto old4 = Me().GetUserCardByGUID(4);
  const auto target = Me().GetUserCardByGUID(1);
  Me().curUpdateCard = target;
  // The choices sit in slots 1, 3 and 4 with gaps between them. After the next bag, cards 2 and 4
  // move up to slots 0 and 1 and card 3 is dropped.
  Me().updateMaterials = {nullptr, old4, nullptr, Me().GetUserCardByGUID(3), old2, nullptr};

  // Card 3 has left the bag.
  Me().SetUserBagData(Bag({Card(1, 1001), Card(2, 1002), Card(4, 1001)}));
  const auto& chosen = Me().updateMaterials;
  ASSERT_NE(chosen[0], nullptr);
  ASSERT_NE(chosen[1], nullptr);
  EXPECT_EQ(chosen[0]->cardGuid, 2);  // bag-reply order, not the old slot order
  EXPECT_EQ(chosen[1]->cardGuid, 4);
  EXPECT_NE(chosen[0], old2);  // the new objects
  EXPECT_EQ(chosen[0], Me().GetUserCardByGUID(2));
  for (size_t i = 2; i < chosen.size(); ++i) EXPECT_EQ(chosen[i], nullptr);
  // The card being upgraded keeps pointing at the old object, so it isn't the one that the bag now
  // holds under guid 1, and its values are those of the earlier reply.
  EXPECT_EQ(Me().curUpdateCard, target);  // not re-resolved
  EXPECT_EQ(old2->cardGuid, 2);           // the old object is still usable
}

// The cards of a bag share one allocation; a card held past the next bag must keep its own
// values and stay readable (ASan) after every bag it came with is gone.
TEST_F(PlayerModelTest, HeldCardKeepsItsValuesWhileTheNextBagShowsTheNewOnes) {
  // Levels 5, 6 and 7 tell the objects of this bag from those of the next, which reuse guids 1 and
  // 3 with levels 9 and 8.
  Me().SetUserBagData(Bag({Card(1, 1001, 0, 5), Card(2, 1002, -1, 6), Card(3, 1003, -1, 7)}));
  const auto held = Me().GetUserCardByGUID(1);
  const auto removed = Me().GetUserCardByGUID(2);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(removed, nullptr);

  Me().SetUserBagData(Bag({Card(3, 1003, -1, 8), Card(1, 1002, 0, 9)}));
  const auto fresh = Me().GetUserCardByGUID(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, held);
  EXPECT_EQ(fresh->level, 9);
  EXPECT_EQ(fresh->templateID, 1002);
  EXPECT_EQ(fresh->star, 5);
  EXPECT_EQ(Me().GetUserCardByGUID(3)->level, 8);
  EXPECT_EQ(Me().GetUserCardByGUID(2), nullptr);
  ASSERT_EQ(Me().cardBagList.size(), 2u);
  EXPECT_EQ(Me().cardBagList[0], fresh);  // star 5 before star 4

  Me().SetUserBagData(Bag({Card(4, 1001)}));
  // After another bag and the release of the model, held and removed are what keeps the old cards
  // alive. Reading them then would fail if a card didn't own its share of the storage.
  Player::ReleaseMe();
  EXPECT_EQ(held->level, 5);
  EXPECT_EQ(held->templateID, 1001);
  EXPECT_EQ(held->star, 3);
  EXPECT_EQ(removed->level, 6);
}

// Templates are looked up once a bag; one whose memo slot another took must still get its own row.
TEST_F(PlayerModelTest, TemplatesSharingAMemoSlotGetTheirOwnRows) {
  // The two template ids alternate, so each lookup finds the slot taken by the other one. Id 1257
  // has no row and must give star 0; if the row of 1001 were used for it, cards 2 and 4 would show
  // 3. The missing row is logged once for both cards.
  Me().SetUserBagData(Bag({Card(1, 1001), Card(2, 1001 + 256), Card(3, 1001), Card(4, 1001 + 256)}));
  std::map<int64_t, int32_t> stars;
  for (const auto& card : Me().cardBagList) stars[card->cardGuid] = card->star;
  EXPECT_EQ(stars, (std::map<int64_t, int32_t>{{1, 3}, {2, 0}, {3, 3}, {4, 0}}));
  EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(PlayerModelTest, ProtectedMarksAndBadEntries) {
  // Saved before the bag arrives, because the marks are set while its cards are built. Unreadable
  // entries are passed over without ending the list, so "2" still counts after "abc". The last
  // entry is 2^33 + 1, whose low 32 bits are 1: card 1 would be marked if the guid were narrowed.
  GameManager::get_Instance()->saveProtectedCardsID({"abc", "2", "", "3x", " 4", "-5", "8589934593"});
  Me().SetUserBagData(Bag({Card(1, 1001), Card(2, 1001), Card(3, 1001), Card(4, 1001), Card(-5, 1001),
                           Card((int64_t{1} << 33) + 1, 1001)}));
  std::map<int64_t, bool> marks;
  for (const auto& card : Me().cardBagList) marks[card->cardGuid] = card->isProtected;
  EXPECT_FALSE(marks[1]);
  EXPECT_TRUE(marks[2]);
  EXPECT_FALSE(marks[3]);  // "3x" is not a number
  EXPECT_FALSE(marks[4]);  // nor is " 4"
  EXPECT_TRUE(marks[-5]);
  EXPECT_TRUE(marks[(int64_t{1} << 33) + 1]);
}

// A missing template row costs the card its star but not its place in the bag or team. With star 0
// it sorts behind the 5-star and 3-star cards.
TEST_F(PlayerModelTest, CardWithoutTemplateRowKeepsTheRestOfTheReply) {
  Me().SetUserBagData(Bag({Card(1, 1002), Card(2, 4242, 1), Card(3, 1001)}));
  ASSERT_EQ(Me().cardBagList.size(), 3u);
  const auto orphan = Me().GetUserCardByGUID(2);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->star, 0);
  EXPECT_EQ(Me().cardBagList.back(), orphan);
  EXPECT_EQ(Me().teamCards[1], 2);
  EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(PlayerModelTest, BattleSnapshotAndCultivateReset) {
  Me().SetUserBaseData(Base(), 0);
  // Set after the base data, because a record without these two counters sets them to 0.
  Me().bagMax = 40;
  Me().friendNumMax = 20;
  Me().SetBattleBeforeDate();
  EXPECT_EQ(Me().beforeLevel, 10);
  EXPECT_EQ(Me().beforeExpMax, 80);
  EXPECT_EQ(Me().beforeLeadership, 30);
  EXPECT_EQ(Me().beforeBagMax, 40);
  EXPECT_EQ(Me().beforeFriendNumMax, 20);
  EXPECT_EQ(Me().beforeExp, 250);

  auto card = std::make_shared<Games::LogicObject::UserCardItem>();
  Me().curUpdateCard = card;
  Me().updateMaterials[0] = card;
  Me().curEvolutionCard = card;
  Me().evolutionMaterials[4] = card;
  Me().curStrengthenCard = card;
  Me().selectHeroMode = 3;
  Me().selectHeroFlag = false;
  // Ends the evolution and strengthening choices and restores the selection mode and flag. The
  // upgrade card and its materials are left in place, so a caller that wants those gone has to
  // clear them itself.
  Me().ResetCultivateData();
  EXPECT_EQ(Me().curEvolutionCard, nullptr);
  EXPECT_EQ(Me().evolutionMaterials[4], nullptr);
  EXPECT_EQ(Me().curStrengthenCard, nullptr);
  EXPECT_EQ(Me().selectHeroMode, 0);
  EXPECT_TRUE(Me().selectHeroFlag);
  EXPECT_EQ(Me().curUpdateCard, card);
  EXPECT_EQ(Me().updateMaterials[0], card);
}

}  // namespace
