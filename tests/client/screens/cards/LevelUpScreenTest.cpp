// The card picker and the level-up screen over the real wire: the main scene logged in to the
// local game server, the windows opened by their openers and driven by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LevelUpWorld.h"
#include "Snapshot.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardIcon.h"
#include "core/roots/GameManager.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISlider.h"
#include "protocol/messages/CSCardCombining.h"
#include "protocol/messages/SCCardCombiningRet.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuideUpdate.h"

namespace {

namespace msg = kelgame::message;
using Index = MainUILogic::ChildIndex;
using S = SelectHeroController;
using U = CardUpdateController;
// The message numbers by which the test server records requests and by which a prepared reply is
// set.
constexpr int32_t kCSCardCombining = 20026;
constexpr int32_t kSCCardCombiningRet = 20027;

// The helpers read three different places: the requests that reached the server, the player's
// model, and the labels on the two screens. A test compares them to see where a change has arrived
// and where it has not.
class LevelUpScreenTest : public ::testing::Test {
 protected:
  msg::CSCardCombining LastFeed() const {
    const auto sent = world.server.Sent(kCSCardCombining);
    msg::CSCardCombining request;
    // With nothing sent, the default message is returned, so callers check the number of sent
    // requests first.
    if (!sent.empty()) request.ParseFrom(std::vector<uint8_t>(sent.back().body.begin(), sent.back().body.end()));
    return request;
  }
  std::vector<int64_t> ModelMaterials() const {
    std::vector<int64_t> out;
    // An empty slot becomes -1, so a card's place in the result is its slot number.
    for (const auto& m : LevelUpWorld::Model().updateMaterials) out.push_back(m ? m->cardGuid : -1);
    return out;
  }
  // A missing object counts as inactive, so a false result does not prove that the object exists.
  static bool Active(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
  static std::string Label(std::string_view child) {
    return WorldScreensWorld::Text(LevelUpWorld::ChildOf(LevelUpWorld::Screen(), child));
  }
  // The material bar's labels.
  static std::string PickerLabel(std::string_view child) {
    // Any child name other than the cost label gives the experience label.
    const auto picker = LevelUpWorld::Picker();
    return WorldScreensWorld::Text(child == S::CostLabelChild ? picker->costLabel : picker->expLabel);
  }
  static bool ButtonOn(const eng::Ref<eng::GameObject>& go) {
    // False for a missing object or one without a UIImageButton, so an expected true checks that
    // the button exists as well.
    const auto b = go ? go->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
    return b && b->isEnabled();
  }
  // A real horizontal swipe on a row of the list: the next page.
  void SwipeNext() {
    // Needs at least one shown row, since front() of an empty list is undefined.
    const auto row = LevelUpWorld::Picker()->shownItems().front();
    ASSERT_TRUE(world.Press(row, {400, 300}));
    world.Drag({-50, 0});
    world.Release({250, 300});
    world.Step();
  }

  LevelUpWorld world;
};

TEST_F(LevelUpScreenTest, TheTargetListPutsTheTeamFirstThenStarTemplateAndLevel) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  // The target and one material are set first, so that the list can be seen to keep the one and
  // leave out the other.
  world.Choose(i.team[0], {i.plain1016});
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::TargetSlotChild));
  world.Step();
  // The chosen material is not listed; the target is, marked.
  const std::vector<int64_t> page1{i.team[0], i.team[1],   i.team[2],   i.team[3],       i.team[4],
                                   i.star6,   i.plain2001, i.plain1009, i.small1004,     i.small1008,
                                   i.twinA,   i.twinB,     i.exp1390,   i.trainedAttack, i.plain1190,
                                   i.exp1389, i.maxLevel,  i.small1001, i.trainedHp,     i.small1003};
  // The page holds 20 rows. The 21st card, 1388, is alone on the second page, and the chosen 1016
  // makes up the 22nd card of the bag.
  EXPECT_EQ(LevelUpWorld::Shown(), page1);
  EXPECT_TRUE(Active(LevelUpWorld::ChildOf(LevelUpWorld::Item(i.team[0]), S::ChosenChild)));
  // A second team card serves as the counter-check: only the current target has the mark.
  EXPECT_FALSE(Active(LevelUpWorld::ChildOf(LevelUpWorld::Item(i.team[1]), S::ChosenChild)));
  // The level label holds the level and the maximum, here 5 of 20.
  EXPECT_EQ(WorldScreensWorld::Text(LevelUpWorld::ChildOf(LevelUpWorld::Item(i.team[0]), S::LevelChild)), "5/20");
  // A row's info button previews its card; a tap on the preview closes it.
  const auto info = LevelUpWorld::ChildOf(LevelUpWorld::Item(i.team[1]), S::InfoChild);
  ASSERT_TRUE(world.Tap(LevelUpWorld::ChildOf(info, S::InfoButtonChild)));
  EXPECT_TRUE(world.TapPreviewShut());
  // The preview must be closed before this, as the swipe is a real press on a row of the list.
  SwipeNext();
  EXPECT_EQ(LevelUpWorld::Shown(), (std::vector<int64_t>{i.exp1388}));
}

TEST_F(LevelUpScreenTest, ACardIdAboveThirtyTwoBitsIsPreviewed) {
  Player p = world.TestPlayer();
  // 2147483725, which does not fit a signed 32-bit integer. If the id were narrowed anywhere on
  // the way, the lookup would not find this card.
  const int64_t big = (int64_t{1} << 31) + 77;
  p.cards.push_back({big, 1001, 5, 40, 1, 0, 0});
  world.Enter(p);
  world.Choose(big, {world.ids.small1001});
  ASSERT_TRUE(LevelUpWorld::Screen()->target());
  EXPECT_EQ(LevelUpWorld::Screen()->target()->cardGuid, big);
  EXPECT_EQ(Label(U::CurLevelChild), "5");
  // One untrained 1001 gives 20 experience, as in the first case of the cost test below.
  EXPECT_EQ(Label(U::ProvidedChild), "20");
}

TEST_F(LevelUpScreenTest, MaterialLabelsFollowTheCostRule) {
  Player p = world.TestPlayer();
  // Set before Enter, since that is where the player's data is handed over. It turns 1016 into the
  // card with both kinds of training for the fourth case.
  p.FindCard(world.ids.plain1016)->attackTimes = 1;
  p.FindCard(world.ids.plain1016)->hpTimes = 1;
  world.Enter(p);
  const auto& i = world.ids;
  // The base fee is 100 times the target's level per material: 500 at level 5, and elsewhere in
  // these tests 200 at level 2 and 2000 at level 20. The trained materials add 20000 for attack
  // and 10000 for HP. With both the label is 20500 and not 30500, so the two are not added up. The
  // last case keeps the 10000 although the target is itself trained.
  const struct {
    const char* why;
    int64_t target;
    int64_t material;
    const char* cost;
    const char* exp;
  } cases[] = {
      {"untrained", i.team[0], i.small1001, "500", "20"},
      {"attack only", i.team[0], i.trainedAttack, "20500", "80"},
      {"HP only", i.team[0], i.trainedHp, "10500", "60"},
      {"both", i.team[0], i.plain1016, "20500", "20"},
      {"trained target", i.trainedAttack, i.trainedHp, "10400", "60"},
  };
  for (const auto& c : cases) {
    // No materials are handed over, so each case starts from an empty selection and the first
    // label check must read 0.
    world.Choose(c.target, {});
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::MaterialAreaChild));
    world.Step();
    EXPECT_EQ(PickerLabel(S::CostLabelChild), "0") << c.why;
    // One tap chooses the card and a second one takes it off, which must bring the cost back to 0.
    ASSERT_TRUE(world.Tap(LevelUpWorld::Item(c.material)));
    EXPECT_EQ(PickerLabel(S::CostLabelChild), c.cost) << c.why;
    EXPECT_EQ(PickerLabel(S::ExpLabelChild), c.exp) << c.why;
    ASSERT_TRUE(world.Tap(LevelUpWorld::Item(c.material)));  // off again
    EXPECT_EQ(PickerLabel(S::CostLabelChild), "0") << c.why;
    // Leaves by the back button, without confirming, so the next case can choose again from the
    // level-up screen.
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Picker(), S::BackButtonChild));
    world.Step();
    EXPECT_EQ(LevelUpWorld::Current(), Index::Update) << c.why;
  }
}

TEST_F(LevelUpScreenTest, MaterialModeListsFreeCardsLimitsSixAndAutoFillsFromThePage) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  // Starts with free slots only, so the limit of six is reached by the taps below alone.
  world.Choose(i.team[0], {});
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::MaterialAreaChild));
  world.Step();
  // Experience cards first (200, then the two of 100, whose order is left open), then star,
  // template, level, id.
  const auto shown = LevelUpWorld::Shown();
  // The bag has 22 cards and the five team cards are not offered, which leaves 17.
  ASSERT_EQ(shown.size(), 17u);
  EXPECT_EQ(shown[0], i.exp1389);
  // Compares the two as an unordered pair, because either may come first.
  EXPECT_EQ(std::minmax(shown[1], shown[2]), std::minmax(i.exp1388, i.exp1390));
  EXPECT_EQ(std::vector<int64_t>(shown.begin() + 3, shown.end()),
            (std::vector<int64_t>{i.small1001, i.maxLevel, i.small1003, i.trainedHp, i.trainedAttack, i.plain1190,
                                  i.small1004, i.small1008, i.twinB, i.twinA, i.plain1016, i.plain1009, i.plain2001,
                                  i.star6}));
  // The tap order matters: the cards are expected in the model in this order at the end.
  const std::vector<int64_t> six{i.small1001, i.small1003, i.small1004, i.small1008, i.twinB, i.twinA};
  for (const int64_t m : six) ASSERT_TRUE(world.Tap(LevelUpWorld::Item(m)));
  const auto select = [](int64_t guid) {
    return LevelUpWorld::ChildOf(LevelUpWorld::Item(guid), S::SelectButtonChild);
  };
  // A chosen card's button stays on, so it can still be taken off. When six are chosen, the
  // buttons of other cards and auto-fill are off.
  EXPECT_TRUE(ButtonOn(select(i.twinA)));
  EXPECT_FALSE(ButtonOn(select(i.plain1016)));
  EXPECT_FALSE(ButtonOn(LevelUpWorld::ChildOf(LevelUpWorld::Picker(), S::AutoFillButtonChild)));
  // A seventh changes nothing; taking one off frees every button again.
  ASSERT_TRUE(world.Tap(LevelUpWorld::Item(i.plain1016)));
  EXPECT_EQ(LevelUpWorld::Picker()->chosenMaterials().size(), 6u);
  // Two of the six come off, which leaves exactly two free slots for auto-fill.
  ASSERT_TRUE(world.Tap(LevelUpWorld::Item(i.twinA)));
  ASSERT_TRUE(world.Tap(LevelUpWorld::Item(i.twinB)));
  EXPECT_TRUE(ButtonOn(select(i.plain1016)));
  // Four chosen: auto-fill adds the two best experience cards and hands back at once.
  ASSERT_TRUE(ButtonOn(LevelUpWorld::ChildOf(LevelUpWorld::Picker(), S::AutoFillButtonChild)));
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Picker(), S::AutoFillButtonChild));
  world.Step();
  EXPECT_EQ(LevelUpWorld::Current(), Index::Update);
  // The two additions are read from the shown list, so the check holds whichever of the two equal
  // experience cards stands second. They go behind the four cards chosen by hand.
  EXPECT_EQ(ModelMaterials(),
            (std::vector<int64_t>{i.small1001, i.small1003, i.small1004, i.small1008, shown[0], shown[1]}));
}

TEST_F(LevelUpScreenTest, ARareMaterialAsksFirstAndWritesNothingBeforeYes) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  world.Choose(i.team[0], {});
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::MaterialAreaChild));
  world.Step();
  ASSERT_TRUE(world.Tap(LevelUpWorld::Item(i.star6)));
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Picker(), S::ConfirmButtonChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "Some materials are rare cards. Go on?");
  // While the question is open the six slots in the model are still empty and the picker is still
  // the current window, so nothing has to be undone if the player does not agree.
  EXPECT_EQ(ModelMaterials(), std::vector<int64_t>(6, -1));
  EXPECT_EQ(LevelUpWorld::Current(), Index::CultivateSelect);
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  world.Step();
  EXPECT_EQ(LevelUpWorld::Current(), Index::Update);
  // Only the yes button moves the choice into the model, into the first slot.
  EXPECT_EQ(ModelMaterials(), (std::vector<int64_t>{i.star6, -1, -1, -1, -1, -1}));
}

TEST_F(LevelUpScreenTest, ConfirmChecksMoneyAndMaxLevelAndSendsOneFeedInSlotOrder) {
  Player p = world.TestPlayer();
  // At level 20 with skill level 6 neither value can rise. This card gets the second question
  // below, while maxLevel gets the one that still names the skill.
  const int64_t maxedSkill = p.AddCard(1001);
  p.FindCard(maxedSkill)->level = 20;
  p.FindCard(maxedSkill)->skillLevel = 6;  // Slash's SkillMaxlevel
  world.Enter(p);
  const auto& i = world.ids;

  // Cost 500 + 500 at level 5: one short shows pop-up 8 and sends nothing.
  world.Choose(i.team[0], {i.small1003, i.small1001});
  EXPECT_EQ(Label(U::CostChild), "1000");
  // Changes only the client's copy of the money, one below the cost, so the refusal comes from the
  // screen and not from the server.
  LevelUpWorld::Model().money = 999;
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You do not have enough gold.");
  EXPECT_TRUE(world.server.Sent(kCSCardCombining).empty());
  // The box is taken away so the next press reaches the confirm button.
  BoxManager::removeMessage();

  // Equal money is enough; a second press while the request is out sends nothing more.
  LevelUpWorld::Model().money = 1000;
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
  // Called directly, so the request must be held back by the method itself and not just by a
  // disabled button.
  LevelUpWorld::Screen()->SendUpdateMessage({});
  // Waits for the countdown, which follows the server's reply, so that a second request would have
  // had time to arrive before they are counted.
  ASSERT_TRUE(world.StepUntil([&] { return LevelUpWorld::Screen()->counting(); }));
  ASSERT_EQ(world.server.Sent(kCSCardCombining).size(), 1u);
  EXPECT_EQ(LastFeed().Hero_cardguid(), i.team[0]);
  // The ids must go out in slot order, with 1003 first because it was chosen first.
  EXPECT_EQ(LastFeed().swallowed_cardguidList(), (std::vector<int64_t>{i.small1003, i.small1001}));
  // Lets the effect and the countdown finish, since the next round needs an idle screen.
  world.StepUntil([] { return !LevelUpWorld::Screen()->effectBusy() && !LevelUpWorld::Screen()->counting(); });

  // At MaxLevel: 105 while the skill can rise, 106 when nothing can; their yes sends.
  const struct {
    int64_t target;
    int64_t material;
    const char* box;
  } maxed[] = {
      {i.maxLevel, i.small1004, "This card is at its highest level: only its skill can still rise. Feed it anyway?"},
      {maxedSkill, i.small1008, "Nothing can rise any further. Go on anyway?"}};
  for (const auto& c : maxed) {
    // Earlier feeds stay in the server's record, so each round compares with the count taken at
    // its start.
    const size_t before = world.server.Sent(kCSCardCombining).size();
    world.Choose(c.target, {c.material});
    // A target at its highest level takes no experience, so the label reads 0, but the feed still
    // costs 100 times 20.
    EXPECT_EQ(Label(U::ProvidedChild), "0") << c.box;
    EXPECT_EQ(Label(U::CostChild), "2000") << c.box;
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), c.box);
    // Opening the question must not send anything. The request leaves only after yes.
    EXPECT_EQ(world.server.Sent(kCSCardCombining).size(), before) << c.box;
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
    ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Screen()->counting(); })) << c.box;
    EXPECT_EQ(world.server.Sent(kCSCardCombining).size(), before + 1) << c.box;
    world.StepUntil([] { return !LevelUpWorld::Screen()->effectBusy() && !LevelUpWorld::Screen()->counting(); });
  }
}

// The server refuses what the client's model still allows: the reason shows, nothing plays, and
// the screen is shown again over the server's bag.
TEST_F(LevelUpScreenTest, ARefusedFeedShowsItsReasonPlaysNothingAndKeepsWhatIsStillOwned) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  // A copy of the stored player, from which each case starts again.
  const Player original = *world.server.GetPlayer(world.account);
  // `change` edits the server's player after the client has made its choice. `materials`, `cost`
  // and `money` are what the client must show once it has taken over the server's state.
  const struct {
    const char* name;
    std::function<void(Player&)> change;
    const char* error;
    const char* popup;
    std::vector<int64_t> materials;
    const char* cost;
    int32_t money;
  } refusals[] = {
      {"money short",
       [](Player& p) { p.money = 100; },
       "server error 103",
       "You do not have enough gold.",
       {i.small1003, i.small1001, -1, -1, -1, -1},
       "1000",
       100},
      {"a material left the bag",
       [&](Player& p) { std::erase_if(p.cards, [&](const Player::Card& c) { return c.id == i.small1001; }); },
       "server error 14",
       "A material card is no longer in your bag.",
       {i.small1003, -1, -1, -1, -1, -1},
       "500",
       50000},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // The server's player is put back and then fetched again, so that server and client agree
    // before the next difference is made.
    world.server.PutPlayer(original);
    ASSERT_TRUE(world.Call([](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); }));
    // Empties the slots that the case before may have left filled.
    LevelUpWorld::Model().updateMaterials = {};
    world.Choose(i.team[0], {i.small1003, i.small1001});
    Player server = original;
    refusal.change(server);
    // The client does not fetch this change before the press, so its own checks still pass and the
    // request really goes out.
    world.server.PutPlayer(server);
    world.ExpectLog(eng::LogType::Error, refusal.error);
    const size_t sent = world.server.Sent(kCSCardCombining).size();
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
    // First the request must be on its way, then the reply is waited for. Checking earlier would
    // look at a screen that has not heard of the refusal.
    ASSERT_TRUE(world.StepUntil([&] { return world.server.Sent(kCSCardCombining).size() > sent; }));
    ASSERT_TRUE(world.Settle());
    // Gives an effect or countdown that started by mistake 40 frames in which to show itself.
    world.Steps(40);
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), refusal.popup);
    const auto screen = LevelUpWorld::Screen();
    EXPECT_FALSE(screen->counting());
    EXPECT_FALSE(screen->effectBusy());
    EXPECT_FALSE(Active(screen->slotFlights[0]));
    // With too little money both materials stay. When 1001 has left the bag only 1003 stays, and
    // the cost falls from 1000 to 500.
    EXPECT_EQ(ModelMaterials(), refusal.materials);
    EXPECT_EQ(Label(U::CostChild), refusal.cost);
    // After a refusal the player must be able to press again.
    EXPECT_TRUE(ButtonOn(LevelUpWorld::ChildOf(screen, U::ConfirmButtonChild)));
    // The client takes the server's amount, so the first case drops to 100 instead of keeping the
    // figure it had.
    EXPECT_EQ(LevelUpWorld::Model().money, refusal.money);
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "AudioManager: play CardLevelUp"), 0u);
    BoxManager::removeMessage();
  }
}

TEST_F(LevelUpScreenTest, ShowingTheScreenDropsUnusableMaterialsAndAStaleFullTarget) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  // Three of the four will become unusable, each for its own reason: protected, put into the team,
  // or gone from the bag. Only the last one stays good.
  world.Choose(i.team[0], {i.small1001, i.small1003, i.plain1016, i.twinB});
  auto& me = LevelUpWorld::Model();
  me.GetUserCardByGUID(i.small1001)->isProtected = true;
  me.teamCards[4] = i.small1003;
  me.cardBagList.erase(std::remove_if(me.cardBagList.begin(), me.cardBagList.end(),
                                      [&](const auto& c) { return c->cardGuid == i.plain1016; }),
                       me.cardBagList.end());
  // The slots are checked again when the screen is shown, so it has to be left and opened once
  // more for the changes to count.
  LevelUpWorld::MainRoot()->ReturnToMainUI();
  world.Step();
  LevelUpWorld::MainRoot()->onUpdateWindow();
  world.Step();
  // The card that stays keeps slot 3. The freed slots in front of it are not closed up.
  EXPECT_EQ(ModelMaterials(), (std::vector<int64_t>{-1, -1, -1, i.twinB, -1, -1}));
  EXPECT_FALSE(Active(LevelUpWorld::Screen()->slotIcons[0]->gameObject()));
  EXPECT_TRUE(Active(LevelUpWorld::Screen()->slotIcons[3]->gameObject()));

  // A full-level target stays when the picker handed it back, and goes when shown from elsewhere.
  world.Choose(i.maxLevel, {i.twinA});
  // Choose ends with the picker handing back the card, and that path keeps a target at its highest
  // level.
  ASSERT_TRUE(LevelUpWorld::Screen()->target());
  LevelUpWorld::MainRoot()->ReturnToMainUI();
  world.Step();
  LevelUpWorld::MainRoot()->onUpdateWindow();
  world.Step();
  EXPECT_FALSE(LevelUpWorld::Screen()->target());
  EXPECT_EQ(me.curUpdateCard, nullptr);
  // Dropping the target empties the material slots too, although twinA itself was still usable.
  EXPECT_EQ(ModelMaterials(), std::vector<int64_t>(6, -1));
  EXPECT_TRUE(Active(LevelUpWorld::Screen()->placeholder));
}

// A card whose template has no Card row has nothing to feed by: the picker offers it neither as
// the target nor as a material, and a target that has lost its row (a reply gave it another
// template) is dropped with the reason shown, so confirm stays off.
TEST_F(LevelUpScreenTest, ACardWithoutItsCardRowIsNeitherFedNorFedToAnother) {
  constexpr int32_t kNoRow = 99999;
  // Makes sure that the tables really have no such row, as the whole case rests on it.
  ASSERT_FALSE(QvGame::Table::TableManager::GetCardByID(kNoRow));
  world.ExpectLog(eng::LogType::Error, "no Card row");
  Player p = world.TestPlayer();
  const int64_t rowless = p.AddCard(kNoRow);
  world.Enter(p);
  const auto& i = world.ids;
  const struct {
    const char* list;
    bool materials;
  } lists[] = {{"targets", false}, {"materials", true}};
  // Both modes of the picker are opened from the same usable target, so the list is the only thing
  // that differs.
  for (const auto& l : lists) {
    world.Choose(i.team[0], {});
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), l.materials ? U::MaterialAreaChild : U::TargetSlotChild));
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::CultivateSelect) << l.list;
    std::vector<int64_t> listed;
    // Looks at the page's whole card list and not just the rows in view, so a card on a later page
    // is found as well.
    for (const auto& card : LevelUpWorld::Picker()->GetComponent<BagItemsPage>()->cardList.value())
      listed.push_back(card->cardGuid);
    EXPECT_FALSE(std::count(listed.begin(), listed.end(), rowless)) << l.list;
    // An ordinary card must be present, otherwise an empty list would pass the check above.
    EXPECT_TRUE(std::count(listed.begin(), listed.end(), i.small1001)) << l.list;
  }

  world.Choose(i.small1001, {i.small1003});
  // Changed in the client's model after the choice, because the picker would not have offered the
  // card with this template.
  LevelUpWorld::Model().GetUserCardByGUID(i.small1001)->templateID = kNoRow;
  LevelUpWorld::MainRoot()->ReturnToMainUI();
  LevelUpWorld::MainRoot()->onUpdateWindow();
  world.Step();
  world.ExpectLog(eng::LogType::Error, "it cannot be levelled up");
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This card cannot be used here.");
  EXPECT_FALSE(LevelUpWorld::Screen()->target());
  EXPECT_FALSE(ButtonOn(LevelUpWorld::ChildOf(LevelUpWorld::Screen(), U::ConfirmButtonChild)));
  BoxManager::removeMessage();
  // The tap must fail to land. Together with the empty record of requests below, this shows that
  // confirm is really off.
  EXPECT_FALSE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
  world.Steps(5);
  EXPECT_TRUE(world.server.Sent(kCSCardCombining).empty());
}

// A feed reply naming the card at a level past its template's maximum (20) cannot be read: the
// player is told the change may have been done, and the card, the money and the screen's
// labels stay as they were, instead of a level the card cannot have.
TEST_F(LevelUpScreenTest, AFeedReplyNamingALevelPastTheMaximumIsNotApplied) {
  Player p = world.TestPlayer();
  // One level below the maximum of 20, so the feed is allowed and the label has a known value to
  // keep.
  p.FindCard(world.ids.small1001)->level = 19;
  world.Enter(p);
  const auto& i = world.ids;
  world.Choose(i.small1001, {i.small1003});
  // Only this copy gets level 500. It goes into the prepared reply, while the server's own player
  // is left alone.
  Player stored = *world.server.GetPlayer(world.account);
  stored.FindCard(i.small1001)->level = 500;
  msg::SCCardCombiningRet reply;
  reply.SetCombine_result(1);
  reply.SetBagData(Snapshot::Bag(stored));
  // Replaces the reply to the next feed only.
  world.server.SetFault(kCSCardCombining, Fault::Stored(kSCCardCombiningRet, reply.ToByteArray()).Times(1));
  // Taken before the press, to compare with once the reply has been turned down.
  const int32_t money = LevelUpWorld::Model().money;
  const std::string level = Label(U::CurLevelChild);
  world.ExpectLog(eng::LogType::Error, "is at level 500, past its MaxLevel 20");
  const auto* popup = QvGame::Table::TableManager::GetPopupByID(BoxManager::kUnreadableChangePopup);
  ASSERT_TRUE(popup);
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
  // The expected text is read from the popup table by its id, so it follows a change of wording.
  EXPECT_TRUE(world.StepUntil([popup] { return WorldScreensWorld::OpenBoxText() == popup->get_Content(); }));
  EXPECT_EQ(LevelUpWorld::Screen()->target()->level, 19);
  EXPECT_EQ(LevelUpWorld::Model().money, money);
  EXPECT_EQ(Label(U::CurLevelChild), level);
}

// A feed worth two levels and half the third, from an empty bar: 1009 at level 2 (40, 60, 80
// to go) fed 100 + 20 + 20; cost 3 x 200.
TEST_F(LevelUpScreenTest, TheResultPlaysFlightsCountdownAndTheBarRun) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  // The three materials give 100 + 20 + 20 = 140 experience. Level 2 to 3 takes 40 and 3 to 4
  // takes 60. The remaining 40 fill half of the 80 that the next level needs.
  world.Choose(i.plain1009, {i.exp1388, i.small1001, i.small1003});
  ASSERT_EQ(Label(U::CostChild), "600");
  ASSERT_EQ(Label(U::ProvidedChild), "140");
  EXPECT_EQ(Label(U::NewLevelChild), "4");
  ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
  // The first frame on which the screen counts is frame 0 for all the numbers below.
  ASSERT_TRUE(world.StepUntil([] { return LevelUpWorld::Screen()->counting(); }));
  const auto screen = LevelUpWorld::Screen();
  // 0 s.
  EXPECT_TRUE(Active(screen->slotFlights[0]) && Active(screen->slotFlights[2]));
  // Only three materials were fed, so the fourth slot has no flight.
  EXPECT_FALSE(Active(screen->slotFlights[3]));
  EXPECT_FALSE(ButtonOn(LevelUpWorld::ChildOf(screen, U::ConfirmButtonChild)));
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Log, "AudioManager: play CardLevelUp"), 1u);
  // The bar shows the new money at once, 49400, while the cost label still has its countdown
  // ahead.
  EXPECT_EQ(WorldScreensWorld::Text(WorldScreensWorld::Bar()->moneyLabelObject), std::to_string(50000 - 600));

  // Each variable holds the first frame on which its event was seen, or -1 if it did not happen. A
  // missing event therefore fails the comparisons after the loop.
  int slotsEmpty = -1, arrived = -1, costZero = -1, bothZero = -1, level3 = -1, level4 = -1, idle = -1, effectEnd = -1;
  // 160 frames leave room after the last dated event, expected at frame 96.
  for (int frame = 1; frame <= 160; ++frame) {
    world.Step();
    if (slotsEmpty < 0 && Active(screen->slotEmpty[0])) slotsEmpty = frame;
    // Needs both conditions on the same frame: the flight has gone and the effect on the target is
    // showing.
    if (arrived < 0 && !Active(screen->slotFlights[0]) && Active(screen->targetEffect)) arrived = frame;
    if (costZero < 0 && Label(U::CostChild) == "0") costZero = frame;
    if (bothZero < 0 && Label(U::CostChild) == "0" && Label(U::ProvidedChild) == "0") bothZero = frame;
    if (level3 < 0 && Label(U::CurLevelChild) == "3") level3 = frame;
    if (level4 < 0 && Label(U::CurLevelChild) == "4") level4 = frame;
    if (idle < 0 && !screen->counting() && !screen->barAnimating()) idle = frame;
    // Counted only after the arrival, so an effect that is idle beforehand is not taken for its
    // end.
    if (effectEnd < 0 && arrived > 0 && !screen->effectBusy()) effectEnd = frame;
  }
  // The times and frames in these checks match at 32 frames a second. The bar takes one second per
  // full level, so level 3 comes at 1.5 s, level 4 at 2.5 s and the half bar ends at 3.0 s.
  EXPECT_NEAR(slotsEmpty, 16, 1);  // 0.5 s
  EXPECT_NEAR(arrived, 48, 1);     // 1.5 s
  EXPECT_NEAR(costZero, 50, 1);    // 600 in steps of 12
  // The last label to reach zero decides: 600 / 12 is 50 frames, but 140 / 2 is 70.
  EXPECT_NEAR(bothZero, 70, 1);    // 140 in steps of 2
  EXPECT_NEAR(level3, 48, 2);      // 1.5 s
  EXPECT_NEAR(level4, 80, 2);      // 2.5 s
  EXPECT_NEAR(idle, 96, 2);        // 3.0 s
  // No frame is fixed for the end of the effect, just that it comes after the arrival.
  EXPECT_GT(effectEnd, arrived);
  EXPECT_NEAR(screen->curBar->sliderValue(), 0.5f, 1e-6f);
  EXPECT_EQ(screen->target()->level, 4);
  // The fed cards are used up, so all six slots are empty again.
  EXPECT_EQ(ModelMaterials(), std::vector<int64_t>(6, -1));
  // Idle again: the picker opens.
  ASSERT_TRUE(world.TapChild(screen, U::TargetSlotChild));
  world.Step();
  EXPECT_EQ(LevelUpWorld::Current(), Index::CultivateSelect);
}

// The feed above, left at each frame of its countdown and bar run and shown again with other
// materials: the labels are the new selection's and stay so, and a press checks its cost.
TEST_F(LevelUpScreenTest, LeavingDuringTheCountdownEndsItAndTheNextShowingHasItsOwnFigures) {
  world.Enter(world.TestPlayer());
  const auto& i = world.ids;
  const Player start = *world.server.GetPlayer(world.account);
  auto& me = LevelUpWorld::Model();
  // Writes the choice straight into the model and opens the screen, without going through the
  // picker. It must be given at most as many materials as there are slots.
  const auto show = [&](const std::vector<int64_t>& materials) {
    // Cards are looked up by id on every showing, so no card object is held across a fetch of the
    // player.
    me.curUpdateCard = me.GetUserCardByGUID(i.plain1009);
    me.updateMaterials = {};
    for (size_t k = 0; k < materials.size(); ++k) me.updateMaterials[k] = me.GetUserCardByGUID(materials[k]);
    LevelUpWorld::MainRoot()->onUpdateWindow();
    world.Step();
  };
  const auto figures = [] {
    return Label(U::CostChild) + " " + Label(U::ProvidedChild) + " " + Label(U::CurLevelChild);
  };
  // Feeds, steps the frames (all of them when negative) and leaves; true when it left a running result.
  const auto feedAndLeave = [&](int frames) {
    // Server and client go back to the same start, with 1009 at level 2 and all materials in the
    // bag, so every round feeds exactly the same.
    world.server.PutPlayer(start);
    EXPECT_TRUE(world.Call([](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); }));
    LevelUpWorld::MainRoot()->ReturnToMainUI();
    world.Step();
    show({i.exp1388, i.small1001, i.small1003});
    EXPECT_EQ(Label(U::CostChild), "600");
    EXPECT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
    EXPECT_TRUE(world.StepUntil([] { return LevelUpWorld::Screen()->counting(); }));
    const auto screen = LevelUpWorld::Screen();
    // A negative count waits until both the countdown and the bar run are over. Otherwise the
    // exact number of frames is stepped.
    if (frames < 0) world.StepUntil([&] { return !screen->counting() && !screen->barAnimating(); });
    world.Steps(std::max(frames, 0));
    // Read before leaving, because leaving is what ends a running result.
    const bool running = screen->counting() || screen->barAnimating();
    LevelUpWorld::MainRoot()->ReturnToMainUI();
    world.Step();
    // These two cards were not part of the feed, so they are still in the bag afterwards.
    show({i.small1004, i.small1008});
    return running;
  };
  // The reference run: the result ends undisturbed, and the figures of the next showing are what
  // every interrupted run must match.
  ASSERT_FALSE(feedAndLeave(-1));
  const std::string own = figures();
  // The cost is the text before the first space. After the feed the card is at level 4, so two
  // materials cost 2 times 400.
  ASSERT_EQ(own.substr(0, own.find(' ')), "800");  // two materials at level 4

  bool running = true;
  // Each round leaves one frame later than the one before, until a round finds the result already
  // over. So every frame of the run is tried once.
  for (int frames = 0; running; ++frames) {
    SCOPED_TRACE(frames);
    running = feedAndLeave(frames);
    EXPECT_EQ(figures(), own);
    // 100 frames are more than the full result takes, so a countdown left over from the first feed
    // would change the labels in this time.
    world.Steps(100);
    EXPECT_EQ(figures(), own);
    EXPECT_FALSE(LevelUpWorld::Screen()->counting());
    const size_t sent = world.server.Sent(kCSCardCombining).size();
    // One less than the new cost. A check against the old 600, or against a cost counted down to
    // 0, would let the feed through and send a request.
    me.money = 799;
    ASSERT_TRUE(world.TapChild(LevelUpWorld::Screen(), U::ConfirmButtonChild));
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You do not have enough gold.");
    EXPECT_EQ(world.server.Sent(kCSCardCombining).size(), sent);
    BoxManager::removeMessage();
    // Stops the loop if the result never ends. 200 is well above the roughly 96 frames it normally
    // takes.
    ASSERT_LT(frames, 200) << "the result never ended";
  }
}

TEST_F(LevelUpScreenTest, AtStep109TheScreensAdvanceTheLessonAndShowTheirAnchors) {
  world.Enter(world.TestPlayer());
  // Set before the first window is shown, since the sub-steps are counted from the showing of the
  // screens onwards.
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_UPDATE;
  const auto guide = GuideUpdate::get_Instance();
  // Past the lesson's last sub-step: only the count moves.
  const int32_t base = GuideUpdate::STEP_13 + 1;
  guide->subStep = base;
  const auto& i = world.ids;
  // Shown, card slot, card picked, shown again, material slot, material picked, shown again.
  world.Choose(i.twinA, {i.small1001});
  // Seven events are listed above, one step each. Any event counted twice or missed changes the
  // sum.
  EXPECT_EQ(guide->subStep, base + 7);
  // The template of the picked target, not of the material.
  EXPECT_EQ(GuideManager::get_Instance()->selectedTempletID(), 1012);
  const auto screen = LevelUpWorld::Screen();
  EXPECT_EQ(screen->getGuideCardItem(), LevelUpWorld::ChildOf(screen, U::TargetSlotChild));
  EXPECT_EQ(screen->getGuideMaterialItem(), LevelUpWorld::ChildOf(screen, U::MaterialAreaChild));
  EXPECT_EQ(screen->getGuideConfirmButton(), LevelUpWorld::ChildOf(screen, U::ConfirmButtonChild));
  const auto picker = LevelUpWorld::Picker();
  EXPECT_TRUE(picker->getGuideCardItem());
  EXPECT_TRUE(picker->getGuideMaterialItem());
  EXPECT_EQ(picker->getGuideConfirmButton(), LevelUpWorld::ChildOf(picker, S::ConfirmButtonChild));
  // The feed button, then the reply.
  ASSERT_TRUE(world.TapChild(screen, U::ConfirmButtonChild));
  // The press counts at once, and the step for the reply comes only when the countdown starts.
  EXPECT_EQ(guide->subStep, base + 8);
  ASSERT_TRUE(world.StepUntil([&] { return screen->counting(); }));
  EXPECT_EQ(guide->subStep, base + 9);
}

TEST_F(LevelUpScreenTest, TheEvolutionListShowsStatusInColour) {
  world.Enter(world.TestPlayer());
  auto& me = LevelUpWorld::Model();
  // Mode and flag are set in the model before the window opens, which makes the picker list cards
  // for evolution instead of targets or materials.
  me.selectHeroMode = 2;
  me.selectHeroFlag = true;
  LevelUpWorld::MainRoot()->OnCultivateSelectWindow();
  world.Step();
  // 1001 evolves to 1002 (Evolve row 1: 1388, 1389, 1390, 1388, 1389); 1008 to 1009. Only
  // 1001 and 1008 cards are listed; none has two 1388s, so the full 1001 lacks materials.
  const auto& i = world.ids;
  EXPECT_EQ(LevelUpWorld::Shown(), (std::vector<int64_t>{i.team[0], i.team[4], i.small1008, i.maxLevel, i.small1001}));
  // Joins the status text with the colours of both labels, so one comparison covers all three. Any
  // status colour that is not red is reported as green, and so is any level colour that is neither
  // red nor white.
  const auto status = [](int64_t guid) {
    const auto item = LevelUpWorld::Item(guid);
    const auto label = LevelUpWorld::ChildOf(item, S::StatusChild)->GetComponent<UILabel>();
    const auto level = LevelUpWorld::ChildOf(item, S::LevelChild)->GetComponent<UILabel>();
    return label->text() + (label->color() == Color::red() ? " red" : " green") +
           (level->color() == Color::red()     ? " red"
            : level->color() == Color::white() ? " white"
                                               : " green");
  };
  // This card has the level it needs, so the missing materials are what is named. The low 1001 is
  // told about its level first.
  EXPECT_EQ(status(i.maxLevel), "Materials short red red");
  EXPECT_EQ(status(i.small1001), "Level short red red");
}

}  // namespace
