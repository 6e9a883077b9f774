/*
 * Drives the card-selling screen against a local game server on loopback, mostly through taps on
 * the objects a player would tap. Setup logs in a player of 22 cards, protects one of them and
 * opens the screen; marks then flow into the count and money labels, the confirmation box and at
 * last the request that the server records. Rows are found by object name, which is the card's id
 * in decimal, and just among the rows of the page now listed. After a sale the tests compare the
 * list on screen, the client's player model and the server's own player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CardsWorld.h"
#include "Fault.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/MessageBoxController.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "protocol/messages/CSSellCard.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardSellController.h"
#include "screens/cards/HeroesController.h"

namespace {

using Sell = CardSellController;
using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
namespace msg = kelgame::message;

// The key under which the server both records these requests and takes a fault for them.
constexpr int32_t kCSSellCard = 20047;
constexpr const char* kWaitText =
    "The game is still waiting for the server's answer to your last request. Please try again once it has come.";

// Whether a shown row under the object is named by the card id.
bool ShowsRow(const eng::Ref<eng::Transform>& under, int64_t id) {
  // The search goes depth first and skips an inactive child with its whole subtree, so rows left
  // under a hidden list do not count. The object passed in is not itself compared, just what lies
  // below it.
  for (int i = 0; i < under->childCount(); ++i) {
    const auto child = under->GetChild(i);
    if (!child->gameObject()->activeInHierarchy()) continue;
    if (child->gameObject()->name() == std::to_string(id) || ShowsRow(child, id)) return true;
  }
  return false;
}

class CardSellControllerTest : public ::testing::Test {
 protected:
  // The protection is set in the client's model before the window opens, so the first list is
  // already built without that card. The no-fatal-failure wrapper is needed because an assertion
  // inside LogIn returns from LogIn alone; setup would otherwise go on without a login.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(world.LogIn());
    Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(world.four12)->isProtected = true;
    sell = world.Open<CardSellController>(MainUILogic::kOnCardSellWindow, Index::CardSell);
    ASSERT_TRUE(sell);
  }
  // Ids of the current page in list order. They are parsed as 64-bit numbers because one card's
  // id, 3000000001, does not fit in 32 bits.
  std::vector<int64_t> Listed() const {
    std::vector<int64_t> ids;
    for (const auto& item : sell->itemObjects) ids.push_back(std::stoll(item->name()));
    return ids;
  }
  // Gives an empty reference when the card is not on the current page, so callers that go on to a
  // child of the row must ask for a listed card.
  eng::Ref<eng::GameObject> Row(int64_t id) const {
    for (const auto& item : sell->itemObjects)
      if (item && item->name() == std::to_string(id)) return item;
    return {};
  }
  bool Marked(int64_t id) const { return CardsWorld::ChildOf(Row(id), Sell::MarkedChild)->activeSelf(); }
  // A tap toggles, so a second call for the same card takes the mark off. The assertion ends just
  // this helper; the calling test runs on after a failed tap.
  void Mark(int64_t id) { ASSERT_TRUE(world.Tap(Row(id))) << id; }
  eng::Ref<eng::GameObject> SellButton() const {
    return CardsWorld::ChildOf(sell->gameObject(), Sell::SellButtonChild);
  }
  // Reads the state from the sprite's colour and at the same time expects the button's enabled
  // flag to agree, so each call is also a check that look and behaviour match.
  bool ButtonOn() const {
    const auto sprite = CardsWorld::ChildOf(SellButton(), Sell::SellButtonSpriteChild)->GetComponent<UISprite>();
    const bool white = sprite->color().r == Color::white().r;
    EXPECT_EQ(SellButton()->GetComponent<UIImageButton>()->isEnabled(), white);
    return white;
  }
  // Count and money in one string, such as "1 2500" for one marked card worth 2500.
  std::string Labels() const { return sell->countLabel->text() + " " + sell->moneyLabel->text(); }
  // Looks at the latest recorded request alone, in the order the ids were sent, and is empty when
  // nothing was sent. A test that cares about repeats must check the number of requests as well.
  std::vector<int64_t> SentIds() const {
    const auto sent = world.server.Sent(kCSSellCard);
    return sent.empty() ? std::vector<int64_t>{}
                        : LocalGameServer::Parsed<msg::CSSellCard>(sent.back()).card_guidList();
  }

  // Declared before the screen reference so that it is destroyed after it.
  CardsWorld world;
  eng::Ref<CardSellController> sell;
};

TEST_F(CardSellControllerTest, ListsOnlyCardsOutsideTheTeamAndUnprotected) {
  const auto ids = Listed();
  EXPECT_EQ(ids.size(), 18u);  // 22 cards less 3 in the team and 1 protected
  for (const int64_t gone : {world.leader, world.member1, world.member2, world.four12})
    EXPECT_EQ(std::count(ids.begin(), ids.end(), gone), 0) << gone;
  // Lowest star first; the star-6 card last.
  EXPECT_EQ(ids.back(), world.sixStar);
  EXPECT_EQ(Labels(), "0 0");
  EXPECT_FALSE(ButtonOn());
  // Level 10 at SellBase 250.
  EXPECT_EQ(WorldScreensWorld::Text(CardsWorld::ChildOf(Row(world.fiveStar), Sell::PriceChild)), "2500");
  // The bottom bar is hidden on this screen.
  EXPECT_FALSE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf());
}

TEST_F(CardSellControllerTest, MarksOnEveryPageAreCountedAndShownAgain) {
  auto page = sell->GetComponent<BagItemsPage>();
  // Five per page spreads the 18 listed cards over four pages (5 + 5 + 5 + 3). Reset follows the
  // new size so that the list is laid out by it.
  page->itemsPerPage = 5;
  page->Reset();
  const auto first = Listed();
  Mark(first[0]);
  Mark(first[1]);
  // The handler that ends a page drag is called directly. The next page has other rows, so the
  // count of 3 below can come just from marks kept apart from the rows on screen.
  page->OnDragonItemFinished(UIDraggablePanel::DragonMode::Next);
  const auto second = Listed();
  ASSERT_NE(second, first);
  Mark(second[2]);
  EXPECT_EQ(sell->countLabel->text(), "3");
  page->OnDragonItemFinished(UIDraggablePanel::DragonMode::Previous);
  EXPECT_TRUE(Marked(first[0]));
  EXPECT_TRUE(Marked(first[1]));
  // The card at this same position was marked on the second page; a mark remembered by position
  // instead of by card id would show up here.
  EXPECT_FALSE(Marked(first[2]));
  // A second tap unmarks.
  Mark(first[0]);
  EXPECT_FALSE(Marked(first[0]));
  EXPECT_EQ(sell->countLabel->text(), "2");
  EXPECT_TRUE(ButtonOn());
}

TEST_F(CardSellControllerTest, ConfirmationDependsOnMarksAndStar) {
  // Called directly because the sell button is off while nothing is marked.
  sell->showConfirmBox();
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Please choose the cards to sell.");
  BoxManager::removeMessage();

  Mark(world.fiveStar);
  ASSERT_TRUE(world.Tap(SellButton()));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Sell 1 cards for 2500 gold?");
  // No keeps every mark.
  ASSERT_TRUE(world.Tap(BoxManager::getNoButton()));
  EXPECT_TRUE(Marked(world.fiveStar));
  EXPECT_EQ(Labels(), "1 2500");

  Mark(world.sixStar);  // level 3 x 300
  ASSERT_TRUE(world.Tap(SellButton()));
  // 2500 for the first card plus 3 x 300 = 900 for the second. The warning comes with the star-6
  // card; the 5-star card alone got the plain wording.
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Rare cards are marked. Sell 2 cards for 3400 gold?");
  ASSERT_TRUE(world.Tap(BoxManager::getNoButton()));
  // A few frames give a request sent by mistake the time to show up in the server's record.
  world.Steps(3);
  EXPECT_TRUE(world.server.Sent(kCSSellCard).empty());
}

TEST_F(CardSellControllerTest, YesSellsTheMarkedCardsOnceAndTheScreenStartsAgain) {
  Mark(world.fiveStar);
  Mark(world.fillers[0]);
  const int32_t money = Obj_MyselfPlayer::GetMe()->money;
  ASSERT_TRUE(world.Tap(SellButton()));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  // A sale of the same cards while the sale is in flight sends nothing more, and the player is
  // told to wait.
  sell->sellCard({});
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kWaitText);
  BoxManager::removeMessage();
  // The second way to the same sale: the marks still stand until the reply comes, so the box opens
  // again and its Yes must be turned away like the direct call.
  sell->showConfirmBox();
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), kWaitText);
  BoxManager::removeMessage();
  ASSERT_TRUE(world.Settle());
  world.Step();
  // The count is checked first, since SentIds would show a correct last request even if two had
  // been sent.
  ASSERT_EQ(world.server.Sent(kCSSellCard).size(), 1u);
  EXPECT_EQ(SentIds(), (std::vector<int64_t>{world.fiveStar, world.fillers[0]}));

  auto* me = Obj_MyselfPlayer::GetMe();
  // 2500 for the level 10 card and 50 for the level 1 training card: 1000 gold becomes 3550.
  EXPECT_EQ(me->money, money + 2500 + 50);
  EXPECT_FALSE(me->GetUserCardByGUID(world.fiveStar));
  const auto ids = Listed();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), world.fiveStar), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), world.fillers[0]), 0);
  // The 18 listed before less the 2 sold.
  EXPECT_EQ(ids.size(), 16u);
  EXPECT_EQ(sell->GetComponent<BagItemsPage>()->currentPage, 1);
  EXPECT_EQ(Labels(), "0 0");
  EXPECT_FALSE(ButtonOn());
  EXPECT_TRUE(sell->markedCards.empty());
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->moneyLabelObject), std::to_string(me->money));
}

TEST_F(CardSellControllerTest, ARefusedSaleKeepsMarksLabelsAndList) {
  // The fault applies to one request, so the second sale in this test reaches the server's normal
  // handling.
  world.server.SetFault(kCSSellCard, Fault::Error(15).Times(1));
  world.ExpectLog(eng::LogType::Error, "server error 15");
  Mark(world.fiveStar);
  // Taken after marking and before the sale; the later comparison covers the order of the rows as
  // well as their ids.
  const auto before = Listed();
  ASSERT_TRUE(world.Tap(SellButton()));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(Listed(), before);
  EXPECT_TRUE(Marked(world.fiveStar));
  EXPECT_EQ(Labels(), "1 2500");
  EXPECT_TRUE(Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(world.fiveStar));
  BoxManager::removeMessage();
  // The player may sell again.
  ASSERT_TRUE(world.Tap(SellButton()));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Settle());
  // Nothing was marked again in between, so the second sale went through on the marks that the
  // refusal left in place.
  EXPECT_FALSE(Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(world.fiveStar));
}

// One of two marked cards is gone on the server: the sale pays for the other, says so, and the
// list is the server's bag again.
TEST_F(CardSellControllerTest, APartialSaleSaysWhatWasSoldAndListsTheServersCards) {
  Mark(world.fiveStar);
  Mark(world.fillers[0]);
  // A copy of the server's player is changed and put back whole. The client is not told, so its
  // model still holds the card and offers it for sale.
  Player me = *world.server.GetPlayer(world.self);
  std::erase_if(me.cards, [&](const Player::Card& c) { return c.id == world.fillers[0]; });
  world.server.PutPlayer(me);
  const int32_t money = me.money;
  world.ExpectLog(eng::LogType::Error, "the server sold 1 of 2 offered cards");
  ASSERT_TRUE(world.Tap(SellButton()));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(),
            "Cards sold: 1, for 2500 gold. The other chosen cards could not be sold and are listed again.");
  // Just the 2500 for the card the server still had; the missing card's 50 is not paid.
  EXPECT_EQ(world.server.GetPlayer(world.self)->money, money + 2500);
  auto* model = Obj_MyselfPlayer::GetMe();
  EXPECT_EQ(model->money, money + 2500);
  // 22 cards less the one removed on the server and the one sold leave 20 on both sides.
  EXPECT_EQ(model->cardBagList.size(), world.server.GetPlayer(world.self)->cards.size());
  EXPECT_FALSE(model->GetUserCardByGUID(world.fillers[0]));
  const auto ids = Listed();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), world.fillers[0]), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), world.fiveStar), 0);
  EXPECT_EQ(Labels(), "0 0");
  EXPECT_FALSE(ButtonOn());
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  EXPECT_FALSE(BoxManager::getCurrentBox());
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::CardSell);
}

// The sale's reply comes only after its waiting box gave up: its box's OK asks for the player's
// data, and wherever the player went meanwhile, after another request or none, the list on screen
// no longer lists the sold card; the late reply then changes nothing.
TEST_F(CardSellControllerTest, ASaleUnansweredInTimeLeavesNoListWithTheSoldCardOnceTheDataIsAskedAgain) {
  // Longer than the 16 seconds run below, so the no-answer box appears before the reply does.
  constexpr int32_t kHeldMs = 60000;  // until the faults are cleared
  constexpr int32_t kCSFriendsList = 20032;
  struct Case {
    const char* where;
    // What the player does once the no-answer box is closed.
    std::function<void()> meanwhile;
    Index shown;
  };
  const auto back = [this] { ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(sell->gameObject(), Sell::BackButtonChild))); };
  const Case cases[] = {
      {"the sale screen", [] {}, Index::CardSell},
      {"the owned list", back, Index::Hero},
      {"the owned list after another request",
       [&] {
         back();
         card_net::NetworkSender::Instance().getFriendsList(nullptr);
         ASSERT_TRUE(world.Settle());
       },
       Index::Hero},
      {"the member picker", [this] { world.MainRoot()->LoadSelectMemberWindow(); }, Index::SelectMember},
  };
  // The held reply is no reply coming: frames need not wait for it.
  bool holding = false;
  world.SetHeldByPartner({[&] { return world.server.HeldGameRequests() + (holding ? 1 : 0); },
                          [this] { return world.server.HoldsUpdateFile(); }});
  world.ExpectLog(eng::LogType::Error, "request ended without a reply");
  // Cards on the first page of every list here.
  const std::vector<int64_t> sold{world.fiveStar, world.sixStar, world.four40, world.card1012};
  // Each round sells a different card, because the card of the round before is gone from the bag;
  // the list of cards runs parallel to the cases.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.where);
    world.MainRoot()->OnCardSellWindow();
    world.Step();
    Mark(sold[i]);
    world.server.SetFault(kCSSellCard, Fault::Delay(kHeldMs).Times(1));
    holding = true;
    ASSERT_TRUE(world.Tap(SellButton()));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    // Long enough in game time for the waiting box to give up and the no-answer box to take its
    // place.
    world.RunFor(16.0f);
    ASSERT_EQ(WorldScreensWorld::OpenBoxText(),
              "The server did not answer, so this may or may not have been done. Tap OK to see your game as the "
              "server keeps it.");
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    // Runs right after OK, before the test has waited for the fresh data, so the player may be on
    // another window when it arrives.
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    // The server carried out the sale and held back just the reply. The card leaving the client's
    // model is therefore the sign that the fresh data has come.
    ASSERT_TRUE(world.StepUntil([&] { return !Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(sold[i]); }));
    world.Step();
    ASSERT_EQ(world.MainRoot()->getCurrentWindowIndex(), c.shown);
    const auto window = world.MainRoot()->getController(c.shown);
    EXPECT_FALSE(ShowsRow(window->transform(), sold[i]));

    // From here the held reply is let go. List, window and money must stay as the fresh data left
    // them, so the sale's gold is not added a second time.
    holding = false;
    world.server.ClearFaults();
    ASSERT_TRUE(world.StepUntil([&] { return world.server.HeldGameRequests() == 0; }));
    ASSERT_TRUE(world.Settle());
    EXPECT_FALSE(ShowsRow(window->transform(), sold[i]));
    EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), c.shown);
    EXPECT_EQ(Obj_MyselfPlayer::GetMe()->money, world.server.GetPlayer(world.self)->money);
    EXPECT_FALSE(BoxManager::getCurrentBox());
  }
  // One of the four cases asks for the friends list, so a single request over the whole test shows
  // that it was neither lost nor repeated.
  EXPECT_EQ(world.server.Sent(kCSFriendsList).size(), 1u);
}

TEST_F(CardSellControllerTest, InfoShowsTheCardOfALargeIdAndBackOpensTheListWithTheBar) {
  const auto info =
      CardsWorld::ChildOf(CardsWorld::ChildOf(Row(CardsWorld::kBigId), Sell::InfoChild), Sell::InfoButtonChild);
  ASSERT_TRUE(world.Tap(info));
  // The id lies above the signed 32-bit range and would come out as another number if it were
  // narrowed on the way from row to model.
  EXPECT_EQ(Obj_MyselfPlayer::GetMe()->curCardGuid, CardsWorld::kBigId);
  const auto box = WorldScreensWorld::OpenBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->levelLabel->text(), "7/40");
  EXPECT_TRUE(world.TapPreviewShut());

  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(sell->gameObject(), Sell::BackButtonChild)));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Hero);
  // The sale screen hides this bar when it opens; going back has to bring it up again.
  EXPECT_TRUE(WorldScreensWorld::Bar()->bottomBarParts[0]->activeSelf());
}

}  // namespace
