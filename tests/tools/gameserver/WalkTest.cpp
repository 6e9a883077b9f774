/*
 * Two logged-in clients send real protocol requests to one server over loopback, and each reply is
 * compared with a fresh copy of the player's state on that server. The fixture stores both players
 * before logging them in, and tests that need special state edit a copy of a player and put it
 * back. The long walk is one sequence on shared state: its steps clear a stage, use up cards and
 * make a friendship that later steps count on. The other tests start from a new fixture and cover
 * evolution, training, stamina and sales, mostly checking that a refused request leaves the player
 * as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "ServerTestClient.h"

namespace {

using ID = msg::MessageID;

// Two accounts made to measure; the walk's steps each send requests over loopback and check the
// player's state on the server afterwards.
class WalkTest : public ::testing::Test {
 protected:
  // The players must be stored first, because PutPlayer returns the ids that the two logins use.
  WalkTest() : server(TestOptions()), a(server), b(server) {
    Player pa = server.NewPlayer();
    pa.name = "Ada";
    pa.level = 5;
    pa.money = 50000;
    pa.dollar = 5000;
    pa.finishStep = 900;
    pa.bagCapacity = 40;
    for (int i = 0; i < 5; ++i) pa.team.push_back(pa.AddCard(1391));
    // Only the five team cards exist at this point, so they alone are raised to level 15. The
    // fodder and spare cards are added afterwards and keep their starting level, which the sale
    // price of 50 depends on.
    for (Player::Card& card : pa.cards) card.level = 15;
    fodder = pa.AddCard(1388);
    spare = pa.AddCard(1003);
    idA = server.PutPlayer(pa);
    Player pb = server.NewPlayer();
    pb.name = "Bo";
    // Bo's only card leads the team, and its template 1001 is what the friends list later shows as
    // the assist card.
    pb.team = {pb.AddCard(1001)};
    idB = server.PutPlayer(pb);
    a.Login(std::to_string(idA));
    b.Login(std::to_string(idB));
  }

  // Returns a copy taken at the moment of the call, so a later request does not change it. A card
  // pointer found in an unnamed copy is good only until the end of that statement; name the copy
  // to keep the pointer.
  Player A() { return *server.GetPlayer(idA); }
  Player B() { return *server.GetPlayer(idB); }

  // Declared before the clients, so it is constructed before they connect to it and destroyed
  // after them.
  GameServer server;
  ServerTestClient a;
  ServerTestClient b;
  int64_t idA = 0;
  int64_t idB = 0;
  int64_t fodder = 0;
  int64_t spare = 0;
};

TEST_F(WalkTest, AFreshAccountThroughTheGame) {
  // The order is part of the test. For example, the task claim needs the stage cleared earlier,
  // and the mail step expects the friend application to have been answered.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"user data",
       [&] {
         const msg::SCAskUserData data = a.UserData();
         EXPECT_EQ(data.BaseData().Name(), "Ada");
         // Five team cards plus the fodder and the spare.
         EXPECT_EQ(data.BagData().cardInfoCount(), 7);
         EXPECT_EQ(data.BaseData().Power(), A().power);
       }},
      {"team change",
       [&] {
         // Swaps the first two cards and drops the other three, so the team shrinks from five to
         // two while all seven cards stay owned.
         msg::CSChangeMember change;
         change.AddCardguidList(A().team[1]);
         change.AddCardguidList(A().team[0]);
         const auto reply = ServerTestClient::Parse<msg::SCChangeMember>(a.Send(ID::CSChangeMember, change));
         EXPECT_EQ(reply.Issuccess(), 1);
         EXPECT_EQ(A().team, change.cardguidListList());
         // A card not owned refuses the change.
         change.AddCardguidList(999);
         EXPECT_EQ(ServerTestClient::Parse<msg::SCChangeMember>(a.Send(ID::CSChangeMember, change)).Issuccess(), 0);
         // The refusal applies to the whole list: the two valid ids ahead of the bad one are not
         // taken either.
         EXPECT_EQ(A().team.size(), 2u);
         // The client's five slots: the empty ones are left out.
         msg::CSChangeMember slots;
         for (const int64_t id : {A().team[1], int64_t{-1}, A().team[0], int64_t{-1}, int64_t{-1}})
           slots.AddCardguidList(id);
         // Read before the request goes out, since reading the team afterwards would compare the
         // new order with itself reversed. The cards swap places again, and each -1 between them
         // disappears without disturbing that order.
         const std::vector<int64_t> expected = {A().team[1], A().team[0]};
         EXPECT_EQ(ServerTestClient::Parse<msg::SCChangeMember>(a.Send(ID::CSChangeMember, slots)).Issuccess(), 1);
         EXPECT_EQ(A().team, expected);
       }},
      {"stage fight and close",
       [&] {
         const int32_t power = A().power;
         int32_t round = 1;
         bool won = true;
         // Rounds count from 1, and a lost round ends the loop early, so the check after it
         // reports the loss instead of asking for a round that cannot follow.
         for (; round <= 3 && won; ++round) {
           msg::CSBattleData ask;
           ask.SetMissionID(1);
           ask.SetRound(round);
           ask.SetFriendguid(0);
           for (size_t i = 0; i < A().team.size(); ++i) {
             msg::BattleCard card;
             card.SetCardguid(static_cast<uint64_t>(A().team[i]));
             card.SetPlace_idx(static_cast<int32_t>(i));
             card.SetState(0);
             ask.AddInfo(card);
           }
           const auto reply = a.Send(ID::CSBattleData, ask);
           ASSERT_EQ(reply.id, static_cast<int32_t>(ID::SCBattleData)) << ServerTestClient::ErrorOf(reply);
           const auto fight = ServerTestClient::Parse<msg::SCBattleData>(reply);
           EXPECT_EQ(fight.Battle().Round_count(), round);
           // Index 0 is the player's side.
           won = fight.Battle().Win_idx() == 0;
           EXPECT_EQ(A().fight.round, round);
         }
         EXPECT_TRUE(won);  // five trained six-star cards against the first stage
         // The three rounds together cost 4 stamina, not 4 each.
         EXPECT_EQ(A().power, power - 4);
         const int32_t money = A().money;
         // The winnings wait in the fight until it is closed. They have to be read now, because
         // closing clears the fight.
         const int32_t kept = A().fight.money;
         msg::CSClearBattleData close;
         close.SetCopyDetial(1);
         const auto closed = ServerTestClient::Parse<msg::SCClearBattleData>(a.Send(ID::CSClearBattleData, close));
         EXPECT_EQ(closed.Result(), 0);
         EXPECT_EQ(A().money, money + kept);
         EXPECT_EQ(A().stages.at(1), 1);
         // Clearing stage 1 also creates the entry for stage 2.
         EXPECT_EQ(A().stages.count(2), 1u);
         EXPECT_EQ(A().fight.missionId, 0);
         // Closed again: answered as before, nothing more settled.
         EXPECT_EQ(ServerTestClient::Parse<msg::SCClearBattleData>(a.Send(ID::CSClearBattleData, close)).Result(), 0);
         EXPECT_EQ(A().money, money + kept);
       }},
      {"level-up",
       [&] {
         const Player before = A();
         const int64_t hero = before.team[0];
         msg::CSCardCombining combine;
         combine.SetHero_cardguid(hero);
         combine.AddSwallowed_cardguid(fodder);
         const auto reply = ServerTestClient::Parse<msg::SCCardCombiningRet>(a.Send(ID::CSCardCombining, combine));
         EXPECT_EQ(reply.Combine_result(), 1);
         // The price is 100 times the hero's level before the meal, which the fixture set to 15,
         // so 1500 for this one material.
         EXPECT_EQ(A().money, before.money - 15 * 100);
         EXPECT_EQ(A().FindCard(fodder), nullptr);
         // Level and experience are weighed together so that a level gained counts as progress
         // even if the experience starts over. Going from level 15 with 900 to level 16 with 10
         // would be 15900 against 16010.
         EXPECT_GT(A().FindCard(hero)->exp + A().FindCard(hero)->level * 1000,
                   before.FindCard(hero)->exp + before.FindCard(hero)->level * 1000);
         // A team card is no material: refused with its reason.
         msg::CSCardCombining teamMaterial;
         teamMaterial.SetHero_cardguid(hero);
         teamMaterial.AddSwallowed_cardguid(before.team[1]);
         EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSCardCombining, teamMaterial)), Refusal::kInTeam);
       }},
      {"draw",
       [&] {
         const Player before = A();
         msg::CSGamble gamble;
         gamble.SetType(1);
         gamble.SetTimes(1);
         const auto reply = ServerTestClient::Parse<msg::SCGambleRet>(a.Send(ID::CSGamble, gamble));
         ASSERT_EQ(reply.templateIDCount(), 1);
         // One draw of type 1 costs 280 diamonds.
         EXPECT_EQ(A().dollar, before.dollar - 280);
         EXPECT_EQ(A().cards.size(), before.cards.size() + 1);
         // A drawn card is appended, so the last card is the one the reply names.
         EXPECT_EQ(A().cards.back().templateId, reply.templateIDList()[0]);
         // Friendship points are short.
         gamble.SetType(0);
         EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSGamble, gamble)), 27);
       }},
      {"sale",
       [&] {
         msg::CSSellCard sell;
         sell.AddCard_guid(spare);
         const int32_t money = A().money;
         const auto reply = ServerTestClient::Parse<msg::SCSellCard>(a.Send(ID::CSSellCard, sell));
         // The reply carries the new balance, not the proceeds.
         EXPECT_EQ(reply.New_money(), money + 50);
         EXPECT_EQ(A().FindCard(spare), nullptr);
         // Asks for the user data again, so the bag the client sees is checked as well as the
         // server's record. The list is copied into a variable because the reply it comes from is
         // a temporary.
         const auto cards = a.UserData().BagData().cardInfoList();
         EXPECT_TRUE(std::none_of(cards.begin(), cards.end(), [&](const auto& c) { return c.CardId() == spare; }));
       }},
      {"friend request between two accounts",
       [&] {
         msg::CSADDFriend add;
         add.SetFriend_guid(idB);
         EXPECT_EQ(ServerTestClient::Parse<msg::SCADDFriend>(a.Send(ID::CSADDFriend, add)).State(), 1);
         EXPECT_EQ(ServerTestClient::Parse<msg::SCADDFriend>(a.Send(ID::CSADDFriend, add)).State(), 1)
             << "the first request still waits: it stands";
         msg::CSADDFriend nobody;
         // This is the sender's own id: asking to befriend oneself is answered as if no such
         // player existed.
         nobody.SetFriend_guid(idA);
         EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSADDFriend, nobody)), Refusal::kNoSuchPlayer);
         msg::CSMailList list;
         list.SetPlayer_guid(idB);
         const auto mails = ServerTestClient::Parse<msg::SCMailList>(b.Send(ID::CSMailList, list));
         // Two requests were sent and one mail arrived, so the repeat added nothing.
         ASSERT_EQ(mails.pbMailCount(), 1);
         EXPECT_EQ(mails.pbMailList()[0].Type(), 2);
         EXPECT_EQ(mails.pbMailList()[0].Friend_id(), idA);
         msg::CSMailFriend accept;
         accept.SetMail_id(mails.pbMailList()[0].Mail_id());
         // State 1 accepts the application, and the friendship is then entered on both accounts.
         accept.SetState(1);
         EXPECT_EQ(b.Send(ID::CSMailFriend, accept).id, static_cast<int32_t>(ID::SCMailFriend));
         ASSERT_EQ(A().friends.size(), 1u);
         EXPECT_EQ(A().friends[0].id, idB);
         EXPECT_EQ(B().friends[0].id, idA);
         msg::CSFriendsList friends;
         friends.SetUser_guid(idA);
         const auto listed = ServerTestClient::Parse<msg::SCFriendsList>(a.Send(ID::CSFriendsList, friends));
         ASSERT_EQ(listed.Friends_num(), 1);
         EXPECT_EQ(listed.friendsListList()[0].Name(), "Bo");
         EXPECT_EQ(listed.friendsListList()[0].Assist_card_templet_id(), 1001);
       }},
      {"mail",
       [&] {
         msg::CSMailSend send;
         send.SetFriend_id(idB);
         send.SetContent("hello");
         // State 0 means sent here, while the friend request above reports success as 1.
         EXPECT_EQ(ServerTestClient::Parse<msg::SCMailSend>(a.Send(ID::CSMailSend, send)).State(), 0);
         const Player bo = B();
         ASSERT_EQ(bo.mails.size(), 1u) << "the answered application has left";
         EXPECT_EQ(bo.mails.back().content, "hello");
         EXPECT_EQ(bo.mails.back().from, "Ada");
       }},
      {"task claim",
       [&] {
         msg::CSTaskList ask;
         ask.SetGuid(idA);
         const auto tasks = ServerTestClient::Parse<msg::SCTaskList>(a.Send(ID::CSTaskList, ask));
         const auto first = std::find_if(tasks.pbTaskList().begin(), tasks.pbTaskList().end(),
                                         [](const auto& t) { return t.Templet_id() == 1; });
         // Must stop the step on failure, because the iterator is dereferenced next.
         ASSERT_NE(first, tasks.pbTaskList().end());
         EXPECT_EQ(first->State(), 1);  // the stage cleared above
         const int32_t money = A().money;
         msg::CSFinishTask claim;
         claim.SetPlayer_guid(idA);
         claim.SetTemplet_id(1);
         EXPECT_EQ(a.Send(ID::CSFinishTask, claim).id, static_cast<int32_t>(ID::SCFinishTask));
         EXPECT_EQ(A().money, money + 1000);
         // A second claim of the same task gets 32, while task 3, not claimed before, gets 31, so
         // the two refusals stay distinguishable.
         EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSFinishTask, claim)), 32);
         claim.SetTemplet_id(3);
         EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSFinishTask, claim)), 31);
       }},
      {"purchase list and a verified order",
       [&] {
         msg::CSProductList ask;
         ask.SetGuid(idA);
         const auto list = ServerTestClient::Parse<msg::SCProductList>(a.Send(ID::CSProductList, ask));
         EXPECT_EQ(list.IsFirst(), 1);
         ASSERT_EQ(list.productCount(), 6);
         EXPECT_EQ(list.productList()[0].GoodsNumber(), 60);
         EXPECT_EQ(list.productList()[0].GoodsPrice(), "6.00");
         msg::CS20039 order;
         order.SetGoodsId(1);
         order.SetWaresId("101");
         order.SetOrderId("order-1");
         // The balance before any payment. Every later expectation is counted from it: 60 after
         // order-1 and 120 after order-3.
         const int32_t dollar = A().dollar;
         // Captures the order by reference, so each call sends whatever order id and goods id were
         // set last.
         const auto verify = [&](ServerTestClient& by) {
           return ServerTestClient::Parse<msg::SC30039>(by.Send(ID::CS20039, order)).Result();
         };
         // The ledger: unpaid, paid and credited once, paid by another account.
         EXPECT_EQ(verify(a), -1);
         ASSERT_TRUE(server.RecordPayment(idA, "order-1", "101"));
         // Paid for 60 diamonds, named as the 6480 of goods 6: credited as what was paid.
         order.SetGoodsId(6);
         const auto verified = ServerTestClient::Parse<msg::SC30039>(a.Send(ID::CS20039, order));
         EXPECT_EQ(verified.Result(), 0);
         // The reply names the goods of the recorded payment, 1, and not the 6 that was asked for.
         EXPECT_EQ(verified.GoodsId(), 1);
         EXPECT_EQ(verified.PlayerDollar(), dollar + 60);
         order.SetGoodsId(1);
         // Asking again still answers 0 but credits nothing more, as the unchanged balance shows.
         EXPECT_EQ(verify(a), 0);
         EXPECT_EQ(A().dollar, dollar + 60);
         EXPECT_EQ(verify(b), -3);
         EXPECT_EQ(A().dollar, dollar + 60);
         // An order is paid once; a product no row sells pays nothing.
         EXPECT_TRUE(server.RecordPayment(idA, "order-1", "101"));
         EXPECT_FALSE(server.RecordPayment(idA, "order-1", "106"));
         EXPECT_FALSE(server.RecordPayment(idB, "order-1", "101"));
         EXPECT_FALSE(server.RecordPayment(idA, "order-2", "999"));
         // Another account asks first (a device whose saved order lost its payer): the payer is
         // credited, once, and the asker is told it paid nothing.
         ASSERT_TRUE(server.RecordPayment(idA, "order-3", "101"));
         order.SetOrderId("order-3");
         const int32_t others = B().dollar;
         const auto asked = ServerTestClient::Parse<msg::SC30039>(b.Send(ID::CS20039, order));
         EXPECT_EQ(asked.Result(), -3);
         EXPECT_EQ(asked.PlayerDollar(), others);
         // Already 120 before the payer has asked: the other account's request triggered the
         // credit.
         EXPECT_EQ(A().dollar, dollar + 120);
         EXPECT_EQ(verify(a), 0);
         EXPECT_EQ(verify(b), -3);
         EXPECT_EQ(A().dollar, dollar + 120);
         EXPECT_EQ(B().dollar, others);
         // The ledger's separator in an order id: "<order>:<goods>" is no order of its own, and
         // no such id is paid.
         for (const char* forged : {"order-3:1", "order-1:6", "order-1:1"}) {
           order.SetOrderId(forged);
           for (const int32_t goods : {1, 6}) {
             order.SetGoodsId(goods);
             EXPECT_EQ(verify(a), -1) << forged << " as goods " << goods;
           }
         }
         EXPECT_EQ(A().dollar, dollar + 120);
         // Payer and product are both valid and the id is new, so only the separator can cause
         // this refusal.
         EXPECT_FALSE(server.RecordPayment(idA, "order-4:1", "101"));
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    // A fatal assertion inside a step returns only from that step's lambda. Without this check the
    // following steps would run on state the failed one never produced.
    if (HasFatalFailure()) return;
  }
}

TEST_F(WalkTest, AnEvolvedCardKeepsItsIdAndARefusalChangesNothing) {
  Player pa = A();
  // Points into the local copy, so the card is edited before more cards are added, which could
  // move it in memory.
  Player::Card* card = pa.FindCard(pa.team[0]);
  card->templateId = 1008;
  card->level = 40;
  card->skillLevel = 3;
  card->hpTimes = 2;
  // The Evolve row names 1388, 1389, 1390, 1388, 1389: two cards of the first two templates.
  const int64_t a1 = pa.AddCard(1388), b1 = pa.AddCard(1389), c1 = pa.AddCard(1390);
  const int64_t a2 = pa.AddCard(1388), b2 = pa.AddCard(1389);
  // Has a template the row accepts, so its refusal can come only from being in the team.
  const int64_t member = pa.AddCard(1388);
  pa.team.push_back(member);
  server.PutPlayer(pa);
  const auto evolve = [&](const std::vector<int64_t>& materials) {
    msg::CSCardEvolve request;
    request.SetEvolve_cardguid(pa.team[0]);
    for (const int64_t m : materials) request.AddMaterial_cardguid(m);
    return a.Send(ID::CSCardEvolve, request);
  };
  // Each row spoils the correct set of five in one way. Since a refusal changes nothing, all rows
  // can run against the same stored player.
  const struct {
    const char* why;
    std::vector<int64_t> materials;
    int32_t error;
  } refusals[] = {
      {"a slot short", {a1, b1, c1, a2}, Refusal::kBadMaterials},
      {"one card for two slots", {a1, b1, c1, a1, b2}, Refusal::kBadMaterials},
      {"a team card", {member, b1, c1, a2, b2}, Refusal::kInTeam},
      {"a template the row does not name", {a1, b1, c1, a2, b2, spare}, Refusal::kBadMaterials},
      {"a material no longer owned", {a1, b1, c1, a2, 424242}, Refusal::kMaterialMissing},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(ServerTestClient::ErrorOf(evolve(r.materials)), r.error) << r.why;
    EXPECT_EQ(A().cards.size(), pa.cards.size()) << r.why;
    EXPECT_EQ(A().money, pa.money) << r.why;
  }
  // The right materials, but the card below its highest level or the money one short.
  Player low = pa;
  low.FindCard(pa.team[0])->level = 39;
  Player poor = pa;
  // One below the 30000 that the successful evolution further down pays.
  poor.money = 3 * 10000 - 1;
  for (const auto& [why, player, error] : {std::tuple{"below the highest level", low, Refusal::kBelowMaxLevel},
                                           std::tuple{"money short by one", poor, Refusal::kNoGoldEvolution}}) {
    server.PutPlayer(player);
    EXPECT_EQ(ServerTestClient::ErrorOf(evolve({a1, b1, c1, a2, b2})), error) << why;
    EXPECT_EQ(A().FindCard(pa.team[0])->templateId, 1008) << why;
    EXPECT_EQ(A().cards.size(), pa.cards.size()) << why;
  }
  // The last player stored was the poor one, so the full state is put back before the evolution
  // that should succeed.
  server.PutPlayer(pa);
  const auto reply = ServerTestClient::Parse<msg::SCCardEvolveRet>(evolve({a1, b1, c1, a2, b2}));
  EXPECT_EQ(reply.Evolve_result(), 1);
  const Player after = A();
  // Found under the old id: the card evolves in place, so the team slot that holds the id stays
  // valid.
  const Player::Card* evolved = after.FindCard(pa.team[0]);
  ASSERT_NE(evolved, nullptr);
  EXPECT_EQ(evolved->templateId, 1009);
  // The level starts over at 1, while the skill level and the trained values carry over.
  EXPECT_EQ(evolved->level, 1);
  EXPECT_EQ(evolved->skillLevel, 3);
  EXPECT_EQ(evolved->hpTimes, 2);
  EXPECT_EQ(after.money, pa.money - 3 * 10000);
  for (const int64_t m : {a1, b1, c1, a2, b2}) EXPECT_EQ(after.FindCard(m), nullptr);
  // The team's 1388 survives although its template matches, because only the cards named in the
  // request are used up.
  EXPECT_NE(after.FindCard(member), nullptr);
}

TEST_F(WalkTest, ATrainingSpendsAnItemAndItsCostOrChangesNothing) {
  Player pa = A();
  Player::Card* card = pa.FindCard(pa.team[0]);
  // One below the limit of 99, so a single training succeeds and the next is refused.
  card->attackTimes = 98;
  pa.items = {{10000, 2}};
  // The 99th training costs 99 x 6000 = 594000. Starting from 600000, exactly 6000 is left.
  pa.money = 99 * 6000 + 6000;
  server.PutPlayer(pa);
  const auto train = [&](int32_t kind) {
    msg::CSCardStrengthen request;
    request.SetStreng_cardguid(pa.team[0]);
    request.SetStreng_type(kind);
    return a.Send(ID::CSCardStrengthen, request);
  };
  EXPECT_EQ(ServerTestClient::ErrorOf(train(1)), Refusal::kNoTrainingItem);
  // Looking for the missing item must not leave an empty entry for it in the player's items.
  EXPECT_EQ(A().items.count(10001), 0u);
  const auto done = ServerTestClient::Parse<msg::SCCardStrengthenRet>(train(0));
  EXPECT_EQ(done.Streng_result(), 1);
  EXPECT_EQ(A().FindCard(pa.team[0])->attackTimes, 99);
  EXPECT_EQ(A().items.at(10000), 1);
  EXPECT_EQ(A().money, 6000);
  // One item is still held, so this refusal comes from the limit and not from a lack of items.
  EXPECT_EQ(ServerTestClient::ErrorOf(train(0)), Refusal::kTrainingLimit);  // at 99
  EXPECT_EQ(ServerTestClient::ErrorOf(train(2)), Refusal::kCannotStrengthen);
  EXPECT_EQ(A().money, 6000);
  EXPECT_EQ(A().items.at(10000), 1);
}

TEST_F(WalkTest, StaminaRegainsOnTheServersClockAndTheShopRefills) {
  Player pa = A();
  pa.power = 0;
  pa.powerTime = server.Now();
  server.PutPlayer(pa);
  // Two whole intervals give two points, and the extra 10 seconds are too few for a third.
  server.AdvanceClock(2 * GameRules::kStaminaSeconds + 10);
  EXPECT_EQ(a.UserData().BaseData().Power(), 2);
  msg::CSShop shop;
  shop.SetPlayer_guid(static_cast<int32_t>(idA));
  // Type 2 buys a full stamina bar for 50 diamonds. A second purchase with the bar already full is
  // refused.
  shop.SetType(2);
  const auto reply = ServerTestClient::Parse<msg::SCShopRet>(a.Send(ID::CSShop, shop));
  EXPECT_EQ(reply.BaseData().Power(), 35);  // the level-5 cap
  EXPECT_EQ(A().dollar, pa.dollar - 50);
  EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSShop, shop)), 40);

  // A full bar's clock stands still; spending starts it, so the first point comes a whole
  // interval after the spend, not after the last request at full stamina.
  server.AdvanceClock(10 * GameRules::kStaminaSeconds);
  // A time of 0 means no regain is running, even after ten more intervals.
  EXPECT_EQ(a.UserData().BaseData().Powertime(), 0);
  Player full = A();
  const GameTables tables(TestOptions().tablesDir);
  // Spends on a local copy by the same tables and clock as the server's, taking 35 down to 30 and
  // starting the regain at this moment. The copy then has to be stored for the server to see it.
  GameRules(tables, 1).SpendPower(full, 5, server.Now());
  server.PutPlayer(full);
  // One second short of the interval, so the bar must still show 30. The next second completes it
  // and gives 31.
  server.AdvanceClock(GameRules::kStaminaSeconds - 1);
  EXPECT_EQ(a.UserData().BaseData().Power(), 30);
  server.AdvanceClock(1);
  EXPECT_EQ(a.UserData().BaseData().Power(), 31);
}

}  // namespace

namespace {

TEST_F(WalkTest, ASaleSellsEachOwnedCardOutsideTheTeamOnceAndRefusesWhenNoneIs) {
  const int64_t leader = A().team[0];
  const int32_t money = A().money;
  msg::CSSellCard sell;
  // A team card, an id nobody owns and the spare twice: only the spare is sold, and it is paid for
  // once.
  for (const int64_t id : {leader, int64_t{424242}, spare, spare}) sell.AddCard_guid(id);
  const auto reply = ServerTestClient::Parse<msg::SCSellCard>(a.Send(ID::CSSellCard, sell));
  EXPECT_EQ(reply.card_guidList(), std::vector<int64_t>{spare});
  EXPECT_EQ(reply.New_money(), money + 50);  // level 1 x SellBase 50
  EXPECT_EQ(A().FindCard(spare), nullptr);
  EXPECT_NE(A().FindCard(leader), nullptr);

  msg::CSSellCard none;
  none.AddCard_guid(leader);
  none.AddCard_guid(spare);
  // With one card in the team and the other already sold, the team is the reason given. A request
  // of only sold cards gets the other reason.
  EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSSellCard, none)), Refusal::kInTeam);
  msg::CSSellCard gone;
  gone.AddCard_guid(spare);
  EXPECT_EQ(ServerTestClient::ErrorOf(a.Send(ID::CSSellCard, gone)), Refusal::kCardGone);
  EXPECT_EQ(A().money, money + 50);
}

}  // namespace
