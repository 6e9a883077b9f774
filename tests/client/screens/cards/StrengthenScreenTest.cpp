// The training screen over the real wire: the main scene logged in to the local game server,
// the card chosen in the picker, the buttons tapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelUpWorld.h"
#include "core/roots/BoxManager.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISpriteAnimation.h"
#include "player/UserItem.h"
#include "protocol/messages/CSCardStrengthen.h"
#include "screens/cards/CardStrengthenControler.h"
#include "screens/world/RollingNotice.h"

namespace {

namespace msg = kelgame::message;
using Index = MainUILogic::ChildIndex;
using Strengthen = CardStrengthenControler;
// Passed to `Sent` to pick this request out of the recorded traffic, so that the tests count
// trainings alone and not the log-in or any other exchange.
constexpr int32_t kCSCardStrengthen = 20030;

// Stands in for the rolling notice on the main window object.
class NoticeProbe : public eng::Script<NoticeProbe> {
 public:
  // Registers under the name constants of RollingNotice itself, so the probe answers exactly the
  // messages the screen sends to the real notice and follows if those names change.
  static void Messages(eng::MessageTable<NoticeProbe>& t) {
    t.On(std::string(RollingNotice::kShowStaticNotice), &NoticeProbe::ShowStaticNotice);
    t.On(std::string(RollingNotice::kNotShowStaticNotice), &NoticeProbe::NotShowStaticNotice);
  }
  void ShowStaticNotice(int id) { heard.push_back("show " + std::to_string(id)); }
  void NotShowStaticNotice() { heard.push_back("hide"); }
  // Kept in order of arrival and never cleared, so a test can check the whole sequence or just its
  // latest entry.
  std::vector<std::string> heard;
};

class StrengthenScreenTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, and the `world` member is constructed before
  // this body runs, so the two training sounds are registered again for every test before anything
  // is opened.
  StrengthenScreenTest() {
    for (const auto sound : {SoundResource::StrengthenAttack, SoundResource::StrengthenHp})
      StandInAssets::RegisterSound(SoundResource::ToString(sound), 0.5f);
  }

  // A trainer with a team of one and the card to train outside it.
  Player Trainer(int32_t attackTimes, int32_t hpTimes) {
    // Besides building the player this stores the new card's id in `trainee`, so it has to run
    // before OpenWithTrainee. With these items the player can train attack three times and health
    // twice.
    Player p = world.server.NewPlayer();
    p.name = "Trainer";
    p.level = 10;
    p.finishStep = 900;
    p.money = 100000;
    p.bagCapacity = 60;
    p.team = {p.AddCard(1001)};
    trainee = p.AddCard(1002);
    p.FindCard(trainee)->level = 4;
    p.FindCard(trainee)->attackTimes = attackTimes;
    p.FindCard(trainee)->hpTimes = hpTimes;
    p.items = {{10000, 3}, {10001, 2}};
    return p;
  }

  // Looked up afresh on each call and null until the main scene has created the screen. The
  // helpers that dereference it, such as Kind, therefore need the screen to have been opened
  // first.
  static eng::Ref<Strengthen> Screen() {
    const auto go = LevelUpWorld::MainRoot()->getController(Index::CardStrengthen);
    return go ? go->GetComponent<Strengthen>() : eng::Ref<Strengthen>();
  }
  // Opens 31 from the main screen and picks the trainee in 32.
  void OpenWithTrainee() {
    // A failed ASSERT here leaves only this helper, not the calling test. The steps between the
    // taps let each window change take effect before the next widget is looked for.
    LevelUpWorld::MainRoot()->OnCardStrengthenWindow();
    world.Step();
    ASSERT_TRUE(world.TapChild(Screen(), Strengthen::HeroBgButtonChild));
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::CultivateSelect);
    ASSERT_TRUE(LevelUpWorld::Item(trainee));
    ASSERT_TRUE(world.Tap(LevelUpWorld::Item(trainee)));
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::CardStrengthen);
    ASSERT_TRUE(Screen()->card());
  }
  static const Strengthen::KindWidgets& Kind(int32_t kind) { return Screen()->kinds[static_cast<size_t>(kind)]; }
  // A missing button counts as off, so an expected enabled button fails as a plain check instead
  // of dereferencing null.
  static bool ButtonOn(int32_t kind) { return Kind(kind).button && Kind(kind).button->isEnabled(); }
  static bool Active(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
  static bool Active(const eng::Ref<UILabel>& label) { return label && label->gameObject()->activeInHierarchy(); }
  // Replaces the client's list only. The server's player keeps its own items, so a request sent
  // afterwards is judged by what the server holds and not by these numbers.
  static void SetItems(int32_t attack, int32_t hp) {
    auto& items = LevelUpWorld::Model().itemList;
    items.clear();
    items.push_back(std::make_shared<Games::LogicObject::UserItem>(10000, attack));
    items.push_back(std::make_shared<Games::LogicObject::UserItem>(10001, hp));
  }
  // Asked of the audio manager (a headless run has no effects switched on to hear).
  static bool SoundPlayed(SoundResource::SoundName sound) {
    return eng::test::World::CountLog(eng::LogType::Log, "AudioManager: play " + SoundResource::ToString(sound)) > 0;
  }
  // Gives a default message when nothing was sent, so callers check the number of requests first.
  // Otherwise the newest one is decoded from its recorded bytes.
  msg::CSCardStrengthen LastTraining() const {
    const auto sent = world.server.Sent(kCSCardStrengthen);
    msg::CSCardStrengthen request;
    if (!sent.empty()) request.ParseFrom(std::vector<uint8_t>(sent.back().body.begin(), sent.back().body.end()));
    return request;
  }

  LevelUpWorld world;
  int64_t trainee = 0;
};

// The rows walk the edges of three rules. The cost is (times + 1) x 6000, so 98 trainings give 99
// x 6000 = 594000. The button needs fewer than 99 trainings and at least one item. The stock text
// stops at x99, and the marker appears only above that: 99 items show x99 without it, 150 show x99
// with it.
TEST_F(StrengthenScreenTest, ButtonStateCostAndMoneyCheckFollowCountsItemsAndMoney) {
  // The server's player holds no items: whatever is sent comes back refused with that reason.
  Player p = Trainer(0, 0);
  p.items.clear();
  world.Enter(p);
  OpenWithTrainee();
  // The two rows that send are both answered with this error, so it is declared as expected before
  // the loop starts.
  world.ExpectLog(eng::LogType::Error, "server error 101");
  const struct {
    const char* why;
    int32_t times;
    int32_t items;
    int32_t money;
    bool enabled;
    const char* cost;
    const char* stock;
    bool marker;
    bool sends;  // else pop-up 9, or nothing when disabled
  } cases[] = {
      {"none trained, money at cost", 0, 1, 6000, true, "6000", "x1", false, true},
      {"none trained, one short", 0, 1, 5999, true, "6000", "x1", false, false},
      {"98 trained, money at cost", 98, 99, 99 * 6000, true, "594000", "x99", false, true},
      {"98 trained, one short", 98, 150, 99 * 6000 - 1, true, "594000", "x99", true, false},
      {"at the limit", 99, 150, 1000000, false, "600000", "x99", true, false},
      {"no item", 0, 0, 1000000, false, "6000", "x0", false, false},
  };
  // Every row writes count, items and money again and fetches the card anew, because a refused
  // request puts the server's values back into the model and would otherwise leak into the next
  // row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto& me = LevelUpWorld::Model();
    me.GetUserCardByGUID(trainee)->strengthenAttackTimes = c.times;
    SetItems(c.items, 1);
    me.money = c.money;
    // Without this the pop-up of the row before would still be open, and the rows that expect no
    // text would read the old one.
    BoxManager::removeMessage();
    // The model was changed directly and no reply announces it, so the screen has to be told to
    // redraw before its widgets are read.
    Screen()->RefreshUI(false);
    EXPECT_EQ(ButtonOn(Strengthen::kAttackKind), c.enabled);
    // Health always has one item and no trainings here, so its button stays on in every row. That
    // includes the rows short of gold: money is checked at the tap and does not disable the
    // button.
    EXPECT_TRUE(ButtonOn(Strengthen::kHpKind));
    EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).cost), c.cost);
    EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).stock), c.stock);
    EXPECT_EQ(Active(Kind(Strengthen::kAttackKind).stockMarker), c.marker);
    EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).times), std::to_string(c.times) + " times");
    EXPECT_EQ(Kind(Strengthen::kAttackKind).times->color(), c.times < 99 ? Color::yellow() : Color::red());
    // Requests pile up over the rows, so each row compares with the count just before its own tap.
    // The tap's result is not asserted, since some rows tap a disabled button.
    const size_t before = world.server.Sent(kCSCardStrengthen).size();
    world.Tap(Kind(Strengthen::kAttackKind).button->gameObject());
    world.Step();
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(world.server.Sent(kCSCardStrengthen).size(), before + (c.sends ? 1 : 0));
    // Three outcomes: a request that went out comes back with the server's refusal for lack of
    // items, an enabled button without enough gold is stopped on the client, and a disabled button
    // opens nothing.
    const char* box = c.sends                 ? "You have no training items of this kind left."
                      : c.enabled && !c.sends ? "You do not have enough gold for this training."
                                              : "";
    EXPECT_EQ(WorldScreensWorld::OpenBoxText(), box);
  }
}

TEST_F(StrengthenScreenTest, ATrainingSendsOnceUpdatesTheCountsAndPlaysItsKindsEffectToItsEnd) {
  // Five health trainings make the sixth cost 6 x 6000 = 36000, which the 100000 gold covers.
  // Attack starts at a different count, 2, so that a mix-up of the two kinds would show.
  world.Enter(Trainer(2, 5));
  OpenWithTrainee();
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->levelLabel), "4/30");
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).add), "+50");  // 5 x item 10001's Value 10
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).cost), "36000");
  const auto button = Kind(Strengthen::kHpKind).button->gameObject();
  ASSERT_TRUE(world.Tap(button));
  // A double tap: the second press meets the training in flight, and the player is told to wait.
  ASSERT_TRUE(world.Tap(button));
  EXPECT_EQ(
      WorldScreensWorld::OpenBoxText(),
      "The game is still waiting for the server's answer to your last request. Please try again once it has come.");
  BoxManager::removeMessage();
  // The effect starts only once the reply has been handled, so waiting for it also guarantees that
  // the counts and the money read below are the updated ones.
  ASSERT_TRUE(world.StepUntil([] { return Active(Kind(Strengthen::kHpKind).effect); }));
  ASSERT_EQ(world.server.Sent(kCSCardStrengthen).size(), 1u);
  EXPECT_EQ(LastTraining().Streng_cardguid(), trainee);
  EXPECT_EQ(LastTraining().Streng_type(), Strengthen::kHpKind);
  // One training later: 6 x 10 = 60 added, the next one costs 7 x 6000 = 42000, and one of the two
  // items is used up. The attack count must not move.
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).times), "6 times");
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).add), "+60");
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).cost), "42000");
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).stock), "x1");
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).times), "2 times");
  EXPECT_EQ(LevelUpWorld::Model().money, 100000 - 36000);
  EXPECT_FALSE(Active(Kind(Strengthen::kAttackKind).effect));
  // The effect plays out (ten frames at ten a second) and hides itself.
  const auto animation = Kind(Strengthen::kHpKind).effect->GetComponent<UISpriteAnimation>();
  EXPECT_TRUE(animation->isPlaying());
  // The animation lasts about one second, so the limit of 2.0 leaves room without hiding an effect
  // that never ends.
  ASSERT_TRUE(world.StepUntil([] { return !Active(Kind(Strengthen::kHpKind).effect); }, 2.0f));
  EXPECT_FALSE(animation->enabled());
  EXPECT_TRUE(SoundPlayed(SoundResource::StrengthenHp));
  EXPECT_FALSE(SoundPlayed(SoundResource::StrengthenAttack));
}

// The client believes it has 100000 gold and lets the tap through, while the server's player has
// none and refuses. The pop-up text is the same as for the client's own check, so only the
// recorded request proves that the refusal came from the server.
TEST_F(StrengthenScreenTest, ARefusedTrainingRefreshesAndPlaysNothing) {
  Player p = Trainer(0, 0);
  p.money = 0;  // the model below is richer than the server's player
  world.Enter(p);
  OpenWithTrainee();
  LevelUpWorld::Model().money = 100000;
  world.ExpectLog(eng::LogType::Error, "server error 26");
  ASSERT_TRUE(world.Tap(Kind(Strengthen::kAttackKind).button->gameObject()));
  ASSERT_TRUE(world.StepUntil([&] { return !world.server.Sent(kCSCardStrengthen).empty(); }));
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You do not have enough gold for this training.");
  EXPECT_EQ(LevelUpWorld::Model().money, 0);  // the server's again
  EXPECT_FALSE(SoundPlayed(SoundResource::StrengthenAttack));
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).times), "0 times");
  EXPECT_FALSE(Active(Kind(Strengthen::kAttackKind).effect));
  // The refusal used up no item and added no training, so the button stays on even though the
  // money is now 0.
  EXPECT_TRUE(ButtonOn(Strengthen::kAttackKind));
}

TEST_F(StrengthenScreenTest, TheFixedNoticeShowsWhileTheScreenIsShownAndTheCardIsFoundAgain) {
  world.Enter(Trainer(0, 0));
  // The probe has to join the bar's object after Enter has built the scene and before the screen
  // opens, or the first "show" would be missed.
  auto probe = WorldScreensWorld::Bar()->gameObject()->AddComponent<NoticeProbe>();
  OpenWithTrainee();
  // Shown at the first opening and again when the picker hands the card back.
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"show 4000", "hide", "show 4000"}));
  // The blink: the count waits while the trained amount fades in, then they take turns.
  EXPECT_FALSE(Active(Kind(Strengthen::kHpKind).times));
  EXPECT_TRUE(Active(Kind(Strengthen::kHpKind).add));
  ASSERT_TRUE(world.StepUntil([] { return Active(Kind(Strengthen::kHpKind).times); }, 2.0f));
  EXPECT_FALSE(Active(Kind(Strengthen::kHpKind).add));
  // A page switch refreshes without restarting the blink.
  ASSERT_TRUE(world.TapChild(Screen(), Strengthen::AttackPageButtonChild));
  EXPECT_FALSE(Screen()->hpPage());
  // A restarted blink would begin with the count hidden and the amount visible, as at the opening.
  // Finding the opposite right after the tap shows that the blink simply carried on.
  EXPECT_TRUE(Active(Kind(Strengthen::kHpKind).times));
  EXPECT_FALSE(Active(Kind(Strengthen::kHpKind).add));

  // A reply elsewhere rebuilt the bag: the screen finds the chosen card again by its id.
  ASSERT_TRUE(world.Call([](auto done) { card_net::NetworkSender::Instance().GetUserInfo(done); }));
  LevelUpWorld::MainRoot()->onHeroWindow();
  world.Step();
  EXPECT_EQ(probe->heard.back(), "hide");
  LevelUpWorld::MainRoot()->OnCardStrengthenWindow();
  world.Step();
  EXPECT_EQ(probe->heard.back(), "show 4000");
  ASSERT_TRUE(Screen()->card());
  // Compares with the object the model holds now, so a screen that still kept the card from before
  // the bag was rebuilt would fail here.
  EXPECT_EQ(Screen()->card(), LevelUpWorld::Model().GetUserCardByGUID(trainee));

  // Back to the main screen: the notice ends and the selection is cleared.
  ASSERT_TRUE(world.TapChild(Screen(), Strengthen::BackButtonChild));
  world.Step();
  EXPECT_EQ(LevelUpWorld::Current(), Index::Main);
  EXPECT_EQ(probe->heard.back(), "hide");
}

// The picker is never visited, so no card is set. Attack has 150 items, which shows that a full
// stock alone does not enable training, while health has none and so covers the red x0.
TEST_F(StrengthenScreenTest, WithoutACardOnlyTheStockShowsRedWhereNoneIsHeld) {
  Player p = Trainer(0, 0);
  p.items = {{10000, 150}};
  world.Enter(p);
  LevelUpWorld::MainRoot()->OnCardStrengthenWindow();
  world.Step();
  ASSERT_FALSE(Screen()->card());
  EXPECT_FALSE(Active(Screen()->levelLabel));
  EXPECT_TRUE(Active(Screen()->placeholder));
  for (const int32_t kind : {Strengthen::kAttackKind, Strengthen::kHpKind}) {
    EXPECT_FALSE(ButtonOn(kind));
    EXPECT_FALSE(Active(Kind(kind).cost));
    EXPECT_FALSE(Active(Kind(kind).times));
  }
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kAttackKind).stock), "x99");
  EXPECT_TRUE(Active(Kind(Strengthen::kAttackKind).stockMarker));
  EXPECT_EQ(Kind(Strengthen::kAttackKind).stock->color(), Color::white());
  EXPECT_EQ(WorldScreensWorld::Text(Kind(Strengthen::kHpKind).stock), "x0");
  EXPECT_EQ(Kind(Strengthen::kHpKind).stock->color(), Color::red());
}

}  // namespace
