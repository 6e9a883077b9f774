// The evolution screen over the real wire: the main scene logged in to the local game server,
// the card chosen in the picker or handed over in the player model, the buttons tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelUpWorld.h"
#include "core/roots/CardIcon.h"
#include "core/roots/CardLarge.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "ngui/UISpriteAnimation.h"
#include "ngui/UITexture.h"
#include "protocol/messages/CSCardEvolve.h"
#include "screens/cards/EvolutionController.h"

namespace {

namespace msg = kelgame::message;
using Index = MainUILogic::ChildIndex;
using E = EvolutionController;
constexpr int32_t kCSCardEvolve = 20028;

// Each test fills a player with Evolver, enters the world as that player and brings a card to the
// screen through the picker or the model. The static helpers fetch the controller anew on each
// call, so they follow the screen through window changes.
class EvolutionScreenTest : public ::testing::Test {
 protected:
  EvolutionScreenTest() { StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::CardEvolution), 0.5f); }

  // Besides building the player this sets the fixture's card, guarded and m, so it must run before
  // a test uses those ids. The 30000 gold is exactly the cost of evolving the star-3 card.
  Player Evolver() {
    Player p = world.server.NewPlayer();
    p.name = "Evolver";
    p.level = 10;
    p.finishStep = 900;
    p.money = 30000;
    p.bagCapacity = 60;
    const auto add = [&](int32_t templateId, int32_t level) {
      const int64_t id = p.AddCard(templateId);
      p.FindCard(id)->level = level;
      return id;
    };
    // The team holds a 1390 too, so the player has three of them: this one, the guarded one and
    // the one in m.
    p.team = {add(1001, 1), add(1390, 1)};
    card = add(1008, 40);  // star 3, MaxLevel 40, NextCard 1009
    p.FindCard(card)->skillLevel = 2;
    p.FindCard(card)->attackTimes = 3;
    guarded = add(1390, 1);
    // Three of 1388, two of 1389 and one of 1390: one 1388 more than the evolution uses.
    m = {add(1388, 1), add(1389, 1), add(1390, 1), add(1388, 1), add(1389, 1), add(1388, 1)};
    return p;
  }

  static eng::Ref<E> Screen() {
    const auto go = LevelUpWorld::MainRoot()->getController(Index::Evolution);
    return go ? go->GetComponent<E>() : eng::Ref<E>();
  }
  // The way a player goes: open the screen, tap the card's place, choose in the picker and land
  // back on the screen. The window is checked after each change, so a failure shows which step
  // went wrong.
  void OpenWithPicker(int64_t guid) {
    LevelUpWorld::MainRoot()->onEvolutionWindow();
    world.Step();
    ASSERT_TRUE(world.TapChild(Screen(), E::HeroBgButtonChild));
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::CultivateSelect);
    ASSERT_TRUE(LevelUpWorld::Item(guid)) << guid;
    ASSERT_TRUE(world.Tap(LevelUpWorld::Item(guid)));
    world.Step();
    ASSERT_EQ(LevelUpWorld::Current(), Index::Evolution);
  }
  // Hands the card over in the player model, as the picker does, and shows the screen again.
  void HandOver(int64_t guid) {
    // The card is set while another window is up, between leaving the screen and opening it again,
    // so that the next opening starts from it. Tests also use this to make the screen take up
    // changes to the model.
    LevelUpWorld::MainRoot()->onEvolutionWindow();
    world.Step();
    LevelUpWorld::MainRoot()->onHeroWindow();
    world.Step();
    LevelUpWorld::Model().curEvolutionCard = LevelUpWorld::Model().GetUserCardByGUID(guid);
    LevelUpWorld::MainRoot()->onEvolutionWindow();
    world.Step();
  }
  // An object under a hidden parent counts as not active, and so does an empty reference.
  static bool Active(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
  template <class W>
  static bool Active(const eng::Ref<W>& w) {
    return w && w->gameObject()->activeInHierarchy();
  }
  static bool ButtonOn() { return Screen()->evolveButton && Screen()->evolveButton->isEnabled(); }
  // Per slot: the icon's name when shown, "-" when hidden; "*" marks a grey icon.
  static std::vector<std::string> Icons() {
    std::vector<std::string> out;
    for (const auto& icon : Screen()->materialIcons) {
      // A hidden slot still gets an entry, so positions in the result stay equal to slot numbers.
      if (!Active(icon)) {
        out.push_back("-");
        continue;
      }
      const bool grey = icon->headSprite && icon->headSprite->color() == Color::grey();
      out.push_back(icon->gameObject()->name() + (grey ? "*" : ""));
    }
    return out;
  }
  static std::vector<std::string> Counts() {
    std::vector<std::string> out;
    for (const auto& label : Screen()->countLabels) out.push_back(WorldScreensWorld::Text(label));
    return out;
  }
  // A slot without a card gives -1, which keeps the list aligned with the slots.
  static std::vector<int64_t> Materials() {
    std::vector<int64_t> out;
    for (const auto& c : Screen()->materials()) out.push_back(c ? c->cardGuid : -1);
    return out;
  }
  // Without a recorded request this returns an empty message, so a test should first assert how
  // many were sent.
  msg::CSCardEvolve LastEvolve() const {
    const auto sent = world.server.Sent(kCSCardEvolve);
    msg::CSCardEvolve request;
    if (!sent.empty()) request.ParseFrom(std::vector<uint8_t>(sent.back().body.begin(), sent.back().body.end()));
    return request;
  }

  LevelUpWorld world;
  int64_t card = 0, guarded = 0;
  std::vector<int64_t> m;
};

TEST_F(EvolutionScreenTest, AnEvolutionSendsTheFoundMaterialsOncePlaysThreeStagesAndLeavesTheEvolvedCard) {
  world.Enter(Evolver());
  // Set before the screen looks for materials. With the team's 1390 also barred, m[2] is the one
  // 1390 left to find.
  LevelUpWorld::Model().GetUserCardByGUID(guarded)->isProtected = true;
  OpenWithPicker(card);
  // Row 3 names 1388, 1389, 1390, 1388, 1389: each slot its own card of its template; the team's
  // and the protected 1390 are neither counted nor used.
  const std::vector<int64_t> found = Materials();
  const std::vector<int32_t> templates{1388, 1389, 1390, 1388, 1389};
  for (size_t i = 0; i < found.size(); ++i) {
    const auto material = LevelUpWorld::Model().GetUserCardByGUID(found[i]);
    ASSERT_TRUE(material) << i;
    EXPECT_EQ(material->templateID, templates[i]) << i;
    // Templates 1388 and 1389 each fill two slots, so this guards against one card being used for
    // both.
    EXPECT_EQ(std::count(found.begin(), found.end(), found[i]), 1) << i;
  }
  EXPECT_EQ(found[2], m[2]);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"1388", "1389", "1390", "1388", "1389"}));
  // The counts are per template, not per slot: both 1388 slots say 3 although each uses up one
  // card.
  EXPECT_EQ(Counts(), (std::vector<std::string>{"3 owned", "2 owned", "1 owned", "3 owned", "2 owned"}));
  EXPECT_EQ(Screen()->countLabels[2]->color(), Color::green());
  EXPECT_TRUE(Screen()->canEvolve());
  EXPECT_TRUE(ButtonOn());
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->costLabel), "30000");
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->curLevelLabel), "40/40");
  EXPECT_EQ(Screen()->curLevelLabel->color(), Color::white());
  EXPECT_EQ(Screen()->evolvedCard->gameObject()->name(), "1009");
  // The evolved card starts again at level 1, with 50 as the maximum of 1009; skill level and
  // training are carried over, as the next two checks show.
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->nextLevelLabel), "1/50");
  EXPECT_EQ(Screen()->preview()->skillLevel, 2);
  EXPECT_EQ(Screen()->preview()->strengthenAttackTimes, 3);
  // The evolved card and a material preview their cards; a tap on a preview closes it.
  for (const auto& shown : {Screen()->evolvedCard->gameObject(), Screen()->materialIcons[0]->gameObject()}) {
    ASSERT_TRUE(world.Tap(shown));
    EXPECT_TRUE(world.TapPreviewShut()) << shown->name();
  }

  const auto button = Screen()->evolveButton->gameObject();
  ASSERT_TRUE(world.Tap(button));
  // The result of this tap is left unchecked, because what matters is that the server gets a
  // single request, as asserted below.
  world.Tap(button);  // a double tap
  ASSERT_TRUE(world.StepUntil([] { return Screen()->animating(); }));
  ASSERT_EQ(world.server.Sent(kCSCardEvolve).size(), 1u);
  EXPECT_EQ(LastEvolve().Evolve_cardguid(), card);
  EXPECT_EQ(LastEvolve().material_cardguidList(), found);  // in slot order
  for (const auto& effect : Screen()->materialEffects) EXPECT_TRUE(Active(effect));
  // While the effects play the picker stays shut.
  ASSERT_TRUE(world.TapChild(Screen(), E::HeroBgButtonChild));
  world.Step();
  EXPECT_EQ(LevelUpWorld::Current(), Index::Evolution);

  // Each stage is waited for and then the one before it is checked to be off, so the stages must
  // follow each other without overlap.
  ASSERT_TRUE(world.StepUntil([] { return Active(Screen()->stageOneEffect); }, 2.0f));
  for (const auto& effect : Screen()->materialEffects) EXPECT_FALSE(Active(effect));
  const auto glow = LevelUpWorld::ChildOf(Screen()->stageTwoHolder, E::StageTwoGlowChild);
  ASSERT_TRUE(world.StepUntil([] { return Active(Screen()->stageTwoEffect); }, 2.0f));
  EXPECT_FALSE(Active(Screen()->stageOneEffect));
  EXPECT_TRUE(Active(glow));
  ASSERT_TRUE(world.StepUntil([] { return !Screen()->animating(); }, 2.0f));
  EXPECT_FALSE(Active(Screen()->stageTwoEffect));
  EXPECT_FALSE(Active(glow));
  EXPECT_FALSE(Screen()->effectBusy());

  // Only the evolved card is left.
  EXPECT_FALSE(Active(Screen()->currentCard));
  EXPECT_FALSE(Active(Screen()->info));
  EXPECT_TRUE(Active(Screen()->evolvedCard));
  EXPECT_EQ(Icons(), (std::vector<std::string>(5, "-")));
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->costLabel), "");
  EXPECT_FALSE(ButtonOn());
  const auto& me = LevelUpWorld::Model();
  ASSERT_TRUE(me.GetUserCardByGUID(card));
  EXPECT_EQ(me.GetUserCardByGUID(card)->templateID, 1009);
  for (const int64_t id : found) EXPECT_FALSE(me.GetUserCardByGUID(id)) << id;
  const auto left =
      std::count_if(me.cardBagList.begin(), me.cardBagList.end(), [](const auto& c) { return c->templateID == 1388; });
  // Slots 1 and 4 used up two of the three.
  EXPECT_EQ(left, 1);  // of three
  // The cost of 30000 was all the player had.
  EXPECT_EQ(me.money, 0);
  const std::string sound = "AudioManager: play " + SoundResource::ToString(SoundResource::CardEvolution);
  EXPECT_GT(eng::test::World::CountLog(eng::LogType::Log, sound), 0u);
}

TEST_F(EvolutionScreenTest, TheCostIsStarTimesTenThousandAndARefusalLeavesTheScreenReady) {
  Player p = Evolver();
  const int64_t fourStar = p.AddCard(1009);  // star 4, MaxLevel 50, no NextCard
  p.FindCard(fourStar)->level = 50;
  world.Enter(p);
  HandOver(fourStar);
  ASSERT_TRUE(Screen()->card());
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->costLabel), "40000");
  // Without a next template the preview is the card's own.
  EXPECT_EQ(Screen()->evolvedCard->gameObject()->name(), "1009");
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->nextLevelLabel), "1/50");
  // The player has 30000 gold against a cost of 40000, yet the button is on: it does not follow
  // the money, which is checked when it is pressed.
  ASSERT_TRUE(ButtonOn());

  // One gold short, changed in the client's model alone. The client itself must turn the press
  // down, since no request may reach the server.
  LevelUpWorld::Model().money = 39999;
  ASSERT_TRUE(world.Tap(Screen()->evolveButton->gameObject()));
  world.Step();
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You do not have enough gold for this evolution.");
  EXPECT_TRUE(world.server.Sent(kCSCardEvolve).empty());
  EXPECT_TRUE(ButtonOn());
  BoxManager::removeMessage();

  // Money equal to the cost passes; the server refuses (no next card), says so, and nothing
  // changes.
  LevelUpWorld::Model().money = 40000;
  world.ExpectLog(eng::LogType::Error, "server error 48");
  ASSERT_TRUE(world.Tap(Screen()->evolveButton->gameObject()));
  // Waiting for the request to arrive comes first; Settle alone would pass at once if the sender
  // had not yet become busy.
  ASSERT_TRUE(world.StepUntil([&] { return !world.server.Sent(kCSCardEvolve).empty(); }));
  ASSERT_TRUE(world.Settle());
  world.Step();
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "This card cannot evolve any further.");
  EXPECT_FALSE(Screen()->animating());
  for (const auto& effect : Screen()->materialEffects) EXPECT_FALSE(Active(effect));
  EXPECT_FALSE(Active(Screen()->stageOneEffect));
  EXPECT_TRUE(Active(Screen()->currentCard));
  EXPECT_TRUE(Screen()->canEvolve());
  EXPECT_TRUE(ButtonOn());
  EXPECT_EQ(LevelUpWorld::Model().GetUserCardByGUID(fourStar)->templateID, 1009);
}

TEST_F(EvolutionScreenTest, AForcedPressOfACardThatCannotEvolveSendsAndPlaysNothing) {
  Player p = Evolver();
  const int64_t noMaterials = card;
  const int64_t belowFull = p.AddCard(1008);
  p.FindCard(belowFull)->level = 39;
  // Takes the materials away from both cards under test. The second one also stands at level 39 of
  // 40, so it fails on two counts.
  std::erase_if(p.cards, [&](const Player::Card& c) { return std::find(m.begin(), m.end(), c.id) != m.end(); });
  world.Enter(p);
  for (const int64_t guid : {noMaterials, belowFull}) {
    SCOPED_TRACE(guid);
    HandOver(guid);
    ASSERT_TRUE(Screen()->card());
    EXPECT_FALSE(ButtonOn());
    // Calls the handler directly, past the disabled button, so that the handler's own check has to
    // stop the evolution.
    Screen()->OnCardEvolution();
    // Several frames, so that a request or an effect started by mistake would have begun before
    // the checks.
    world.Steps(4);
    // Counted by card: a request the previous test left in flight may still reach this server.
    for (const auto& request : world.server.Sent(kCSCardEvolve))
      EXPECT_NE(LocalGameServer::Parsed<msg::CSCardEvolve>(request).Evolve_cardguid(), guid);
    EXPECT_FALSE(Screen()->animating());
    for (const auto& effect : Screen()->materialEffects) EXPECT_FALSE(Active(effect));
    EXPECT_EQ(LevelUpWorld::Model().money, 30000);
    EXPECT_EQ(Screen()->card()->cardGuid, guid);
    EXPECT_EQ(LevelUpWorld::Model().GetUserCardByGUID(guid)->templateID, 1008);
  }
}

TEST_F(EvolutionScreenTest, TheEvolveRowFollowsStarAndFromSixStarsElementAndARepeatedTemplateNeedsTwoCards) {
  // Distinct rows for five and six-plus-two stars (the sample rows are all alike).
  std::string rows;
  // Row 5 mixes one template with the values 0 and -1, both of which mean an empty slot; row 8
  // names the same template twice.
  for (int id = 1; id <= 11; ++id) {
    if (id == 5)
      rows += "5\t1389\t0\t-1\t0\t0\n";
    else if (id == 8)
      rows += "8\t1390\t1390\t0\t0\t0\n";
    else
      rows += std::to_string(id) + "\t1388\t1389\t1390\t1388\t1389\n";
  }
  world.WriteTable("Evolve", rows);
  Player p = Evolver();
  // Star 6 plus element 2 gives row 8. The 5-star card below has element 1 and still uses row 5,
  // not 6, because the element counts from six stars on.
  const int64_t six = p.AddCard(1391);  // star 6, element 2: row 8
  p.FindCard(six)->level = 60;
  const int64_t five = p.AddCard(2001);  // star 5, element 1: row 5
  p.FindCard(five)->level = 60;
  world.Enter(p);
  auto& me = LevelUpWorld::Model();
  // With this card barred and another 1390 in the team, a single 1390 remains usable.
  me.GetUserCardByGUID(guarded)->isProtected = true;

  HandOver(six);
  // One usable 1390 (m[2]) for two slots: the second stays grey and blocks the evolution.
  EXPECT_EQ(Icons(), (std::vector<std::string>{"1390", "1390*", "-", "-", "-"}));
  EXPECT_EQ(Counts()[0], "1 owned");
  // The second slot also says 1, although the first has already taken that card: the label tells
  // what is owned, not what is left.
  EXPECT_EQ(Counts()[1], "1 owned");
  EXPECT_FALSE(Screen()->canEvolve());
  EXPECT_FALSE(ButtonOn());
  EXPECT_EQ(Screen()->evolvedMask->color(), Color::grey());
  // With the protection off there are two usable cards; the screen is shown again so that it
  // searches anew.
  me.GetUserCardByGUID(guarded)->isProtected = false;
  HandOver(six);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"1390", "1390", "-", "-", "-"}));
  // Either card may take either slot, so both orders are accepted; the three unused slots must be
  // -1.
  const auto both = Materials();
  EXPECT_TRUE((both == std::vector<int64_t>{guarded, m[2], -1, -1, -1}) ||
              (both == std::vector<int64_t>{m[2], guarded, -1, -1, -1}));
  EXPECT_TRUE(Screen()->canEvolve());
  EXPECT_EQ(Screen()->evolvedMask->color(), Color::white());

  HandOver(five);
  // Slots naming 0 or -1 show nothing and block nothing.
  EXPECT_EQ(Icons(), (std::vector<std::string>{"1389", "-", "-", "-", "-"}));
  EXPECT_TRUE(Screen()->canEvolve());
  // Five stars at 10000 each; the number of materials has no part in it.
  EXPECT_EQ(WorldScreensWorld::Text(Screen()->costLabel), "50000");
  // A card below its maximum level cannot evolve; its level shows red.
  me.GetUserCardByGUID(five)->level = 59;
  HandOver(five);
  EXPECT_FALSE(Screen()->canEvolve());
  EXPECT_EQ(Screen()->curLevelLabel->color(), Color::red());
}

}  // namespace
