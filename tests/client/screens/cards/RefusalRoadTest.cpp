// The local game server turning down a growth, sale, mail or friend request that the client's
// screen let through: the player sees the reason, the server keeps every account as it was, the
// client's bag is the server's again and the screen takes the next press.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "LevelUpWorld.h"
#include "PlayerFile.h"
#include "Refusal.h"
#include "base/Limits.h"
#include "base/Ranges.h"
#include "ngui/UIImageButton.h"
#include "ngui/UIInput.h"
#include "player/UserItem.h"
#include "screens/cards/CardSellController.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/cards/EvolutionController.h"
#include "screens/world/FriendAddController.h"
#include "screens/world/FriendController.h"
#include "screens/world/MailCheckController.h"
#include "screens/world/MailController.h"
#include "screens/world/SendMailController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using U = CardUpdateController;
using Strengthen = CardStrengthenControler;

// Request ids by which the server's Sent log is counted; Press takes one to know which request its
// action must cause.
constexpr int32_t kFeedRequest = 20026;
constexpr int32_t kEvolveRequest = 20028;
constexpr int32_t kTrainingRequest = 20030;
constexpr int32_t kFriendRequest = 20040;
constexpr int32_t kSaleRequest = 20047;
constexpr int32_t kMailRequest = 20055;

// Empty when the main UI has no such window or the window lacks the component, so callers that
// dereference the result must have opened the window first.
template <class C>
eng::Ref<C> Window(Index index) {
  const auto go = LevelUpWorld::MainRoot()->getController(index);
  return go ? go->GetComponent<C>() : eng::Ref<C>();
}
// A missing object or button counts as not enabled.
bool Enabled(const eng::Ref<eng::GameObject>& go) {
  const auto button = go ? go->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
  return button && button->isEnabled();
}
eng::Ref<eng::GameObject> ChildOf(const eng::Ref<eng::GameObject>& go, std::string_view path) {
  return LevelUpWorld::ChildOf(go, path);
}

// What an account holds, as its saved form writes it, without the time of its last request
// (which every request sets, a refused one too).
std::string Held(Player p) {
  // The player is passed by value, so clearing the time here leaves the stored account as it is.
  p.lastSeen = 0;
  return PlayerFile::ToText(p);
}

// The bag as the client holds it and as the server does: the cards with their growth, the
// money and the items.
using Bag = std::tuple<std::set<std::vector<int64_t>>, int64_t, std::map<int32_t, int32_t>>;
// Cards go into a set, so the order in which the two sides list them does not matter. The fields
// inside each vector do have an order, and it must match ServerBag's: id, template, level,
// experience, skill level, attack times, hp times.
Bag ClientBag() {
  const auto& me = LevelUpWorld::Model();
  Bag bag;
  for (const auto& c : me.cardBagList)
    std::get<0>(bag).insert({c->cardGuid, c->templateID, c->level, c->curLevExp, c->skillLevel,
                             c->strengthenAttackTimes, c->strengthenHpTimes});
  std::get<1>(bag) = me.money;
  // An item at count zero is left out on both sides, so a used-up entry equals no entry.
  for (const auto& item : me.itemList)
    if (item->count > 0) std::get<2>(bag)[item->itemId] = item->count;
  return bag;
}
// A card field added here must be added at the same place in ClientBag, or equal bags would
// compare as different.
Bag ServerBag(const Player& p) {
  Bag bag;
  for (const auto& c : p.cards)
    std::get<0>(bag).insert({c.id, c.templateId, c.level, c.exp, c.skillLevel, c.attackTimes, c.hpTimes});
  std::get<1>(bag) = p.money;
  for (const auto& [id, count] : p.items)
    if (count > 0) std::get<2>(bag)[id] = count;
  return bag;
}

// The player of LevelUpWorld with training items, a 1008 ready to evolve and its materials,
// and two players who each wrote it a mail: Ann, a friend, and Dan, a stranger.
class RefusalRoadTest : public ::testing::Test {
 protected:
  // Ann and Dan are stored first because the test player's friend list and mails need their
  // account ids, which PutPlayer hands out.
  RefusalRoadTest() {
    for (const auto sound : {SoundResource::StrengthenAttack, SoundResource::StrengthenHp, SoundResource::CardEvolution,
                             SoundResource::SellCard})
      StandInAssets::RegisterSound(SoundResource::ToString(sound), 0.5f);
    // This local hides the member of the same name, which holds only the account id; hence the
    // this-> where the id is meant.
    Player ann = world.server.NewPlayer();
    ann.name = "Ann";
    ann.finishStep = 900;
    ann.team = {ann.AddCard(1009)};
    this->ann = world.server.PutPlayer(ann);
    Player dan = world.server.NewPlayer();
    dan.name = "Dan";
    dan.finishStep = 900;
    dan.team = {dan.AddCard(1004)};
    this->dan = world.server.PutPlayer(dan);

    // This call also fills world.ids, which the rows use. The fields set below replace or extend
    // what it returned, such as the money, 50000 before.
    Player p = world.TestPlayer();
    p.power = 40;
    p.friendMax = 20;
    p.money = 100000;
    // Item 10000 is the stock for attack training: the training row erases it on the server, then
    // expects the attack stock to read x0 while hp can still be trained.
    p.items = {{10000, 3}, {10001, 2}};
    // With the single 1388, 1389 and 1390 from TestPlayer, the cards added below make three 1388,
    // two 1389 and one 1390. The evolution takes two, two and one, so one 1388 can go and it still
    // works.
    evolver = p.AddCard(1008);
    p.FindCard(evolver)->level = 40;  // star 3, MaxLevel 40, NextCard 1009
    // The Evolve row names 1388, 1389, 1390, 1388, 1389; the bag holds one 1388 more.
    for (const int32_t t : {1388, 1389, 1388}) p.AddCard(t);
    p.friends.push_back({this->ann});
    for (const auto& [id, from, name] :
         {std::tuple{kFromAnn, this->ann, "Ann"}, std::tuple{kFromDan, this->dan, "Dan"}}) {
      // Both mails are read mails from players and differ in the sender: a reply to Ann goes to a
      // friend, a reply to Dan does not.
      Player::Mail mail;
      mail.id = id;
      mail.type = GameRules::kMailPlayer;
      mail.state = GameRules::kMailRead;
      mail.fromId = from;
      mail.from = name;
      mail.fromLevel = 1;
      mail.content = std::string("Hello from ") + name;
      p.mails.push_back(mail);
    }
    world.Enter(p);
    // Friendship is kept in both accounts. Ann's half can be written only now, because
    // world.account has no value before Enter.
    Player friendAnn = *world.server.GetPlayer(this->ann);
    friendAnn.friends.push_back({world.account});
    world.server.PutPlayer(friendAnn);
  }

  // A copy of the account as the server holds it at this moment; changing it has no effect until
  // it is put back.
  Player Me() { return *world.server.GetPlayer(world.account); }
  // Reads, changes and stores the account on the server without telling the client, which is how
  // the rows make the two disagree.
  void ChangeMe(const std::function<void(Player&)>& change) {
    Player p = Me();
    change(p);
    world.server.PutPlayer(p);
  }
  // Does nothing when the account has no card with this id.
  void RemoveCard(int64_t id) {
    ChangeMe([&](Player& p) { std::erase_if(p.cards, [&](const Player::Card& c) { return c.id == id; }); });
  }
  size_t Sent(int32_t id) const { return world.server.Sent(id).size(); }
  // Presses and waits for the request and what follows it to end.
  bool Press(const std::function<void()>& press, int32_t request) {
    // The count is taken before the press, so requests of the same id from earlier rows do not end
    // the wait at once. A result of false means the request was never seen or the traffic did not
    // come to rest.
    const size_t before = Sent(request);
    press();
    if (!world.StepUntil([&] { return Sent(request) > before; })) return false;
    const bool settled = world.Settle();
    // One more frame after the traffic ends, so the screen can take up the answer before the
    // caller looks at it.
    world.Step();
    return settled;
  }

  // The reply to the mail of the sender, written in the composer.
  void Compose(int64_t mail, const std::string& text) {
    // Goes the way a player does: mail list, reader, composer. Each window must be the current one
    // and its traffic at rest before the next tap. The mail is left unsent, since sending is the
    // row's press.
    world.MainRoot()->OnMailWindow();
    ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Current() == Index::Mail; }));
    ASSERT_TRUE(world.Settle());
    const auto box = Window<MailController>(Index::Mail);
    // Stays empty when the list has no entry named by this mail id, and the assertion after the
    // loop then ends the helper.
    eng::Ref<eng::GameObject> item;
    for (const auto& i : box->items)
      if (i && i->name() == std::to_string(mail)) item = i;
    ASSERT_TRUE(item);
    // The part to tap lies two levels down: the read child holds an object named by the mail's id.
    ASSERT_TRUE(world.Tap(ChildOf(ChildOf(item, MailController::ItemReadChild), std::to_string(mail))));
    ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Current() == Index::MailCheck; }));
    ASSERT_TRUE(world.Settle());
    const auto reader = Window<MailCheckController>(Index::MailCheck);
    ASSERT_TRUE(world.Tap(ChildOf(reader->gameObject(), MailCheckController::ReplyButtonChild)));
    ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Current() == Index::SendMail; }));
    ASSERT_TRUE(world.Settle());
    Window<SendMailController>(Index::SendMail)->contentInput->SetText(text);
    world.Step();
  }
  // The search result for the player, in the add window opened from the friend list.
  void Found(int64_t id) {
    // The friend list is opened first, so that it is the window the add window returns to.
    world.MainRoot()->OnFriendWindow();
    ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Current() == Index::Friend; }));
    ASSERT_TRUE(world.Settle());
    world.MainRoot()->OnFriendAddWindow();
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::FriendAdd);
    const auto add = Window<FriendAddController>(Index::FriendAdd);
    add->input->SetText(std::to_string(id));
    ASSERT_TRUE(world.Tap(ChildOf(add->gameObject(), FriendAddController::SearchButtonChild)));
    ASSERT_TRUE(world.Settle());
    // Exactly one result, because the press that follows takes items[0] without looking at whose
    // it is.
    ASSERT_EQ(add->items.size(), 1u);
  }

  // Mail ids on the test player's account; Compose finds the list entry by them.
  static constexpr int64_t kFromAnn = 901;
  static constexpr int64_t kFromDan = 902;
  LevelUpWorld world;
  int64_t ann = 0, dan = 0, evolver = 0;
};

// Every row goes through the same steps: open the screen, change the server behind the client's
// back, press, check the refusal, close the box, then show through ready that the screen still
// works. The rows share one logged-in client, so each pass ends by putting the accounts back and
// fetching them anew.
TEST_F(RefusalRoadTest, ARefusalShowsItsReasonChangesNothingAndLeavesTheBagAndTheScreenReady) {
  const auto& i = world.ids;
  // Returns the tap as a function. The window is looked up when the function runs, not when the
  // table is built, as the row's opening has not yet run by then. The child name is held as a
  // view, so its text must outlive the table.
  const auto tapIn = [this](Index index, std::string_view child) {
    return [this, index, child] {
      const auto go = LevelUpWorld::MainRoot()->getController(index);
      ASSERT_TRUE(world.Tap(ChildOf(go, child))) << child;
    };
  };
  const auto addFound = [this] {
    const auto add = Window<FriendAddController>(Index::FriendAdd);
    ASSERT_TRUE(world.Tap(ChildOf(add->items[0], FriendAddController::ItemAddButtonChild)));
  };
  // A sale takes two taps, the sell button and then the yes button of the box that asks. A card
  // must already be marked.
  const auto sellMarked = [this] {
    const auto sell = Window<CardSellController>(Index::CardSell);
    ASSERT_TRUE(world.Tap(ChildOf(sell->gameObject(), CardSellController::SellButtonChild)));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  };
  // The kind doubles as the index into the screen's list of kinds, each with its own button.
  const auto train = [this](int32_t kind) {
    return [this, kind] {
      const auto screen = Window<Strengthen>(Index::CardStrengthen);
      ASSERT_TRUE(world.Tap(screen->kinds[static_cast<size_t>(kind)].button->gameObject()));
    };
  };
  const auto evolve = [this] {
    ASSERT_TRUE(world.Tap(Window<EvolutionController>(Index::Evolution)->evolveButton->gameObject()));
  };
  // The rows capture this by reference, so the value written by open is the one that serverChange
  // and ready read later.
  int64_t chosen = 0;  // the card a row's opening chose, for its change on the server

  // The functions run in the order open, serverChange, press, ready. Both serverChange and ready
  // may rely on what open chose.
  struct Row {
    const char* why;
    std::function<void()> open;          // the screen as the player leaves it before the press
    std::function<void()> serverChange;  // what the server holds that the client does not know
    std::function<void()> press;
    int32_t request;
    // Expected in the client's error log as "server error" and this number.
    int32_t error;
    const char* popup;            // Popup's text for the error
    Index after;                  // the window shown once the box is closed
    std::function<void()> ready;  // the next press does what the screen now shows
  };
  const Row rows[] = {
      {"feed with a material gone on the server",
       [&] {
         world.Choose(i.team[0], {i.small1003, i.small1001});
       },
       [&] { RemoveCard(i.small1001); }, tapIn(Index::Update, U::ConfirmButtonChild), kFeedRequest,
       Refusal::kMaterialMissing, "A material card is no longer in your bag.", Index::Update,
       [&] {
         // The gone material left the selection; the cost is the one left's; the feed goes.
         const auto& materials = LevelUpWorld::Model().updateMaterials;
         // The selection was small1003 and small1001, and the second was removed, so slot 0 must
         // keep the first and slot 1 be empty. The -1 lets an empty slot fail the comparison
         // instead of being dereferenced.
         EXPECT_EQ(materials[0] ? materials[0]->cardGuid : -1, i.small1003);
         EXPECT_FALSE(materials[1]);
         EXPECT_EQ(WorldScreensWorld::Text(ChildOf(LevelUpWorld::Screen()->gameObject(), U::CostChild)), "500");
         ASSERT_TRUE(Press(tapIn(Index::Update, U::ConfirmButtonChild), kFeedRequest));
         // Feeding uses up the material, so its absence on the server shows that the second press
         // went through.
         EXPECT_EQ(Me().FindCard(i.small1003), nullptr);
       }},
      {"training with no stock on the server",
       [&] {
         world.MainRoot()->OnCardStrengthenWindow();
         world.Step();
         // The hero background opens the picker, and the tap on the card there brings it back to
         // the training screen.
         ASSERT_TRUE(world.TapChild(Window<Strengthen>(Index::CardStrengthen), Strengthen::HeroBgButtonChild));
         world.Step();
         ASSERT_TRUE(world.Tap(LevelUpWorld::Item(i.trainedAttack)));
         world.Step();
       },
       [&] { ChangeMe([](Player& p) { p.items.erase(10000); }); }, train(Strengthen::kAttackKind), kTrainingRequest,
       Refusal::kNoTrainingItem, "You have no training items of this kind left.", Index::CardStrengthen,
       [&] {
         const auto screen = Window<Strengthen>(Index::CardStrengthen);
         const auto& attack = screen->kinds[static_cast<size_t>(Strengthen::kAttackKind)];
         // The client held three of these before the press, so x0 shows that it took over the
         // server's stock after the refusal.
         EXPECT_EQ(WorldScreensWorld::Text(attack.stock), "x0");
         EXPECT_FALSE(attack.button->isEnabled());
         ASSERT_TRUE(Press(train(Strengthen::kHpKind), kTrainingRequest));
         // TestPlayer gave this card attack training only, so one hp press brings hpTimes to 1.
         EXPECT_EQ(Me().FindCard(i.trainedAttack)->hpTimes, 1);
       }},
      {"evolution with a material gone on the server",
       [&] {
         world.MainRoot()->onEvolutionWindow();
         world.Step();
         ASSERT_TRUE(
             world.TapChild(Window<EvolutionController>(Index::Evolution), EvolutionController::HeroBgButtonChild));
         world.Step();
         ASSERT_TRUE(world.Tap(LevelUpWorld::Item(evolver)));
         world.Step();
         // The screen fills the material slots itself, so the test has to read which card it took
         // before it can remove that very one.
         const auto materials = Window<EvolutionController>(Index::Evolution)->materials();
         ASSERT_TRUE(materials[0]);
         chosen = materials[0]->cardGuid;
       },
       [&] { RemoveCard(chosen); }, evolve, kEvolveRequest, Refusal::kMaterialMissing,
       "A material card is no longer in your bag.", Index::Evolution,
       [&] {
         // Another card of the template stands in for the gone one; the evolution goes.
         const auto screen = Window<EvolutionController>(Index::Evolution);
         // An empty slot also passes this check; canEvolve below is what asks whether the
         // evolution can go ahead.
         for (const auto& m : screen->materials()) EXPECT_NE(m ? m->cardGuid : -1, chosen);
         ASSERT_TRUE(screen->canEvolve());
         ASSERT_TRUE(Press(evolve, kEvolveRequest));
         // The evolved card keeps its id and changes its template, from 1008 to 1009.
         EXPECT_EQ(Me().FindCard(evolver)->templateId, 1009);
       }},
      {"sale with a card gone on the server",
       [&] {
         // This window is opened by a message to the root object rather than by a direct call.
         world.MainRoot()->gameObject()->SendMessage(MainUILogic::kOnCardSellWindow);
         world.Step();
         const auto sell = Window<CardSellController>(Index::CardSell);
         ASSERT_FALSE(sell->itemObjects.empty());
         // The card is taken from the list on screen, whose objects are named by card id, so it is
         // one the window offers for sale.
         chosen = std::stoll(sell->itemObjects[0]->name());
         ASSERT_TRUE(world.Tap(sell->itemObjects[0]));
       },
       [&] { RemoveCard(chosen); }, sellMarked, kSaleRequest, Refusal::kCardGone, "That card is no longer in your bag.",
       Index::CardSell,
       [&] {
         const auto sell = Window<CardSellController>(Index::CardSell);
         ASSERT_FALSE(sell->itemObjects.empty());
         for (const auto& item : sell->itemObjects) EXPECT_NE(item->name(), std::to_string(chosen));
         // The refused sale must leave nothing marked, so the button is off until another card is
         // tapped.
         EXPECT_FALSE(Enabled(ChildOf(sell->gameObject(), CardSellController::SellButtonChild)));
         // Read after the refusal, when the list no longer holds the missing card, so this names
         // one the server still has.
         const int64_t next = std::stoll(sell->itemObjects[0]->name());
         ASSERT_TRUE(world.Tap(sell->itemObjects[0]));
         ASSERT_TRUE(Press(sellMarked, kSaleRequest));
         EXPECT_EQ(Me().FindCard(next), nullptr);
       }},
      {"sale that would bring the gold past the most it can be",
       [&] {
         world.MainRoot()->gameObject()->SendMessage(MainUILogic::kOnCardSellWindow);
         world.Step();
         const auto sell = Window<CardSellController>(Index::CardSell);
         ASSERT_FALSE(sell->itemObjects.empty());
         // The server's gold is then set to the maximum, 2147483647, so a sale that pays even 1
         // would go past it.
         chosen = std::stoll(sell->itemObjects[0]->name());
         ASSERT_TRUE(world.Tap(sell->itemObjects[0]));
       },
       [&] { ChangeMe([](Player& p) { p.money = base::Ranges::kMoney.max; }); }, sellMarked, kSaleRequest,
       Refusal::kMoneyAtMost, "This would bring your gold past the most you can hold (2147483647). Spend some first.",
       Index::CardSell,
       [&] {
         // The box's button fetched the bag again: the gold the server holds, no card marked.
         // Once the gold is spent, the same card sells.
         EXPECT_EQ(LevelUpWorld::Model().money, base::Ranges::kMoney.max);
         const auto sell = Window<CardSellController>(Index::CardSell);
         EXPECT_FALSE(Enabled(ChildOf(sell->gameObject(), CardSellController::SellButtonChild)));
         // Changed on the server only, so the client still holds the maximum when it presses. The
         // bag comparison after ready shows that the sale brought both sides together again.
         ChangeMe([](Player& p) { p.money = 0; });
         // Looked up again by name, since the object tapped before the refusal may no longer be
         // the one in the list.
         const auto item = std::find_if(sell->itemObjects.begin(), sell->itemObjects.end(),
                                        [&](const auto& go) { return go->name() == std::to_string(chosen); });
         ASSERT_NE(item, sell->itemObjects.end());
         ASSERT_TRUE(world.Tap(*item));
         ASSERT_TRUE(Press(sellMarked, kSaleRequest));
         EXPECT_EQ(Me().FindCard(chosen), nullptr);
       }},
      {"mail to a full mailbox", [&] { Compose(kFromAnn, "See you"); },
       [&] {
         Player p = *world.server.GetPlayer(ann);
         // Adds as many mails as the limit, with ids from 7000 upwards, which is enough for the
         // server to call the mailbox full.
         for (int64_t n = 0; n < base::Limits::kMailsPerReply; ++n) {
           p.mails.emplace_back();
           p.mails.back().id = 7000 + n;
           p.mails.back().type = GameRules::kMailSystem;
         }
         world.server.PutPlayer(p);
       },
       tapIn(Index::SendMail, SendMailController::SendButtonChild), kMailRequest, Refusal::kMailboxFull,
       "That player's mailbox is full. Please try again later.", Index::SendMail,
       [&] {
         // The composer keeps the text; once there is room, the same press sends it.
         EXPECT_EQ(Window<SendMailController>(Index::SendMail)->contentInput->text(), "See you");
         // Emptied completely, so the single mail counted after the press can only be the one just
         // sent.
         Player p = *world.server.GetPlayer(ann);
         p.mails.clear();
         world.server.PutPlayer(p);
         ASSERT_TRUE(Press(tapIn(Index::SendMail, SendMailController::SendButtonChild), kMailRequest));
         ASSERT_EQ(world.server.GetPlayer(ann)->mails.size(), 1u);
         EXPECT_EQ(world.server.GetPlayer(ann)->mails[0].content, "See you");
         // A sent reply returns to the reader, while the back button in the next row leads to the
         // mail list.
         EXPECT_EQ(LevelUpWorld::Current(), Index::MailCheck);
       }},
      {"reply to a stranger's mail", [&] { Compose(kFromDan, "Who are you?"); }, [] {},
       tapIn(Index::SendMail, SendMailController::SendButtonChild), kMailRequest, Refusal::kNotAFriend,
       "This player is not on your friend list.", Index::SendMail,
       [&] {
         // Dan is a stranger from the start, so this row needs no change on the server, and a
         // second press would be refused again. It therefore checks that the text is kept and that
         // the way out works.
         EXPECT_EQ(Window<SendMailController>(Index::SendMail)->contentInput->text(), "Who are you?");
         ASSERT_TRUE(world.Tap(
             ChildOf(Window<SendMailController>(Index::SendMail)->gameObject(), SendMailController::BackButtonChild)));
         ASSERT_TRUE(world.Settle());
         EXPECT_EQ(LevelUpWorld::Current(), Index::Mail);
       }},
      {"a friend request with the own list full", [&] { Found(dan); },
       [&] { ChangeMe([](Player& p) { p.friendMax = static_cast<int32_t>(p.friends.size()); }); }, addFound,
       kFriendRequest, Refusal::kFriendListFull, "Your friend list is full.", Index::FriendAdd,
       [&] {
         // The maximum had been lowered to the current number of friends, 1, which made the list
         // full; 20 is the value the account began with.
         ChangeMe([](Player& p) { p.friendMax = 20; });
         ASSERT_TRUE(Press(addFound, kFriendRequest));
         // A friend request reaches the other player as a mail. Dan began with none, so one mail
         // means one request, and the refused one left no trace.
         ASSERT_EQ(world.server.GetPlayer(dan)->mails.size(), 1u);
         EXPECT_EQ(LevelUpWorld::Current(), Index::Friend);
       }},
      {"a friend request to a friend", [&] { Found(ann); }, [] {}, addFound, kFriendRequest, Refusal::kAlreadyFriend,
       "This player is already your friend.", Index::Friend,
       [&] {
         // The box's button fetched the friend list again: Ann is on it.
         const auto list = Window<FriendController>(Index::Friend);
         // The account has Ann as its one friend, so a second entry would mean that the refused
         // request had added her again.
         ASSERT_EQ(list->items.size(), 1u);
         EXPECT_EQ(list->items[0]->name(), std::to_string(ann));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row starts from the accounts as made, the client's bag the server's.
    const Player start = Me(), startAnn = *world.server.GetPlayer(ann), startDan = *world.server.GetPlayer(dan);
    // Leaves whatever window the previous row ended on, so each opening starts from the main UI.
    world.MainRoot()->ReturnToMainUI();
    world.Step();
    // A failed ASSERT inside a lambda or helper only returns from that function; this wrapper
    // makes it end the whole test.
    ASSERT_NO_FATAL_FAILURE(row.open());
    row.serverChange();
    // Taken after serverChange, so the row's own change is not counted and a difference can only
    // come from the refused request.
    const std::vector<std::string> before = {Held(Me()), Held(*world.server.GetPlayer(ann)),
                                             Held(*world.server.GetPlayer(dan))};
    // Announced before the press, because the client logs the error while Press is still running.
    world.ExpectLog(eng::LogType::Error, "server error " + std::to_string(row.error));
    // A refused request is counted by Sent like an accepted one, so Press can wait for it in the
    // same way.
    ASSERT_TRUE(Press(row.press, row.request));

    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), row.popup);
    EXPECT_EQ(
        (std::vector<std::string>{Held(Me()), Held(*world.server.GetPlayer(ann)), Held(*world.server.GetPlayer(dan))}),
        before);
    // Compared while the box is still open, and once more after ready has made a successful
    // change.
    EXPECT_EQ(ClientBag(), ServerBag(Me()));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(world.Settle());
    world.Step();
    // Closing the box must not bring up another one, which would cover the screen that ready is
    // about to use.
    EXPECT_FALSE(BoxManager::getCurrentBox());
    EXPECT_EQ(LevelUpWorld::Current(), row.after);
    ASSERT_NO_FATAL_FAILURE(row.ready());
    EXPECT_EQ(ClientBag(), ServerBag(Me()));

    // The ready step has used up cards, sent mails or raised limits, so all three accounts go back
    // to their state at the start of the row.
    for (const Player& p : {start, startAnn, startDan}) world.server.PutPlayer(p);
    BoxManager::removeMessage();
    // The client is not told of the restored accounts, so it fetches its data again; otherwise the
    // next row would open with the bag this one left behind.
    ASSERT_TRUE(world.Call([](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); }));
  }
}

}  // namespace
