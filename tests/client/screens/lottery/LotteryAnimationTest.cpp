// The draw animation: its timeline from the opening (the window opened on ids the model holds),
// and the draw again, the leaving and the card taps over the real wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "LotteryWorld.h"
#include "core/roots/CardLarge.h"
#include "engine/Time.h"
#include "ngui/TweenScale.h"
#include "ngui/UISprite.h"
#include "player/UserCardItem.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideManager.h"

namespace {

using Index = MainUILogic::ChildIndex;
using A = LotteryAnimationController;

// One world step is one frame of this length, so frame counts convert to timeline seconds by
// multiplying with it.
constexpr float kFrame = eng::test::World::kStep;
// Ten different ids, so a card placed in the wrong slot is noticed. The last one has a star rank
// with its own frame check.
const std::vector<int32_t> kTen{1001, 1002, 1003, 1004, 1008, 1009, 1012, 1016, 1190, 2001};

class LotteryAnimationTest : public ::testing::Test {
 protected:
  static eng::Ref<A> Screen() { return LotteryWorld::Animation(); }
  // True only when all three buttons are shown, so a partly revealed set does not count. The
  // screen must already exist, since it is dereferenced without a check.
  static bool Controls() {
    const auto s = Screen();
    return LotteryWorld::Shown(s->closeButton1) && LotteryWorld::Shown(s->closeButton2) &&
           LotteryWorld::Shown(s->closeButton3);
  }
  // The alpha of a slot's head while the slot is shown, else 0.
  static float SlotAlpha(size_t slot) {
    // The sprite may hold a visible alpha while its slot is still switched off, so the slot's own
    // state decides first and a hidden slot reads as 0.
    const auto go = Screen()->tenCardSlots[slot];
    const auto head = LotteryWorld::ChildOf(go, A::SlotHeadChild);
    return LotteryWorld::Shown(go) ? head->GetComponent<UISprite>()->alpha() : 0.0f;
  }
  // Opens the animation on these ids without a draw, as the lottery screen does after a reply.
  void OpenOn(const std::vector<int32_t>& ids, int kind = 1) {
    // Ids and kind are written before the window opens, because the timeline starts with the
    // opening and is built on what is stored at that moment.
    LotteryWorld::Model().lotteryResultIds = ids;
    LotteryWorld::MainRoot()->lotteryKind = kind;
    LotteryWorld::MainRoot()->OnLotteryAnimationWindow();
    ASSERT_EQ(LotteryWorld::Current(), Index::LotteryAnimation);
  }
  // Steps the frames of `seconds` from now and gives, for each named condition, the time at
  // which it first held (-1: never).
  std::map<std::string, float> FirstTimes(float seconds, const std::map<std::string, std::function<bool()>>& when) {
    // Conditions that already hold before the first step get 0. The frame count is cut down to a
    // whole number, so `seconds` should reach past the last expected event. The map runs through
    // its names alphabetically, which fixes the order of the predicates within a frame.
    std::map<std::string, float> first;
    for (const auto& [name, pred] : when) first[name] = pred() ? 0.0f : -1.0f;
    for (int frame = 1; frame <= static_cast<int>(seconds / kFrame); ++frame) {
      world.Step();
      // Every condition is looked at every frame, so that one may also take samples.
      for (const auto& [name, pred] : when)
        if (pred() && first[name] < 0) first[name] = static_cast<float>(frame) * kFrame;
    }
    return first;
  }
  // An event of the timeline comes at its time, at most a frame late (a tween started in a
  // frame first moves in the next).
  static void ExpectAt(const std::map<std::string, float>& seen, const std::map<std::string, float>& expected) {
    // Only the names listed in `expected` are checked. The half frame below absorbs float
    // rounding, and an event that never came, held as -1, falls under the lower bound and fails.
    for (const auto& [name, at] : expected) {
      const float t = seen.at(name);
      EXPECT_GE(t, at - kFrame / 2) << name << " at " << t;
      EXPECT_LE(t, at + kFrame) << name << " at " << t;
    }
  }

  LotteryWorld world;
};

// Follows layer4b through its life: shown at 0.2, held still, rising from 2.0 and gone at 2.8. The
// card appears during the rise at 2.2, and the controls come at 2.2 + 2.0 = 4.2.
TEST_F(LotteryAnimationTest, OneCardIsRevealedAtTwoPointTwoAndTheControlsFollowTwoSecondsLater) {
  world.BootMainScene();
  OpenOn({1016});
  const auto s = Screen();
  const float rest = s->layer4b->transform()->localPosition().y;
  // Highest position seen while the layer was shown. "layer4b gone" needs it above `rest`, because
  // a layer that has not appeared yet is hidden too and would otherwise count as gone at time 0.
  float top = rest;
  bool stillWhileHeld = true;
  const auto seen =
      FirstTimes(4.5f, {
                           {"layer4b shown", [&] { return LotteryWorld::Shown(s->layer4b); }},
                           {"layer4b rises",
                            [&] {
                              const float y = s->layer4b->transform()->localPosition().y;
                              if (LotteryWorld::Shown(s->layer4b)) top = std::max(top, y);
                              // Sampled inside the predicate because it runs in every frame. The
                              // bound lies just short of 2.0, where the rise is due, so the first
                              // real movement is not taken for an early one.
                              if (eng::Time::time() < 1.99f && y != rest) stillWhileHeld = false;
                              return y > rest;
                            }},
                           {"layer4b gone", [&] { return top > rest && !LotteryWorld::Shown(s->layer4b); }},
                           {"card", [&] { return LotteryWorld::Shown(s->singleCard); }},
                           {"spinner", [&] { return LotteryWorld::Shown(s->spinner); }},
                           {"controls", [&] { return Controls(); }},
                           {"slots", [&] { return LotteryWorld::Shown(s->tenCardSlots[0]); }},
                       });
  ExpectAt(seen, {{"layer4b shown", 0.2f},
                  {"layer4b rises", 2.0f},
                  {"layer4b gone", 2.8f},
                  {"card", 2.2f},
                  {"spinner", 2.2f},
                  {"controls", 4.2f}});
  EXPECT_TRUE(stillWhileHeld);
  // The last frame in which the layer was visible can lie a little short of the full rise, hence
  // the slack of 5. The resting place after the end is exact and is checked on the next line.
  EXPECT_GT(top, rest + A::kRise - 5.0f);
  EXPECT_FLOAT_EQ(s->layer4b->transform()->localPosition().y, rest + A::kRise);
  EXPECT_EQ(seen.at("slots"), -1.0f);
  EXPECT_EQ(s->singleCard->name(), "1016");
  EXPECT_EQ(s->singleCard->GetComponent<CardLarge>()->templateId, 1016);
  // Every layer has ended by the reveal's end.
  for (const auto& layer : {s->layer1, s->layer2a, s->layer2b, s->layer2c, s->layer3, s->layer4a, s->layer4b,
                            s->layer6a, s->layer6b, s->layer7a, s->layer7b, s->layer8, s->layer9})
    EXPECT_FALSE(LotteryWorld::Shown(layer)) << layer->name();
}

// Slot n starts to fade in at 2.6 + 0.4 x (n - 1) and takes one second: slot 2 at 3.0, slot 10 at
// 2.6 + 3.6 = 6.2. Slot 10 is therefore opaque at 7.2, the moment the controls appear.
TEST_F(LotteryAnimationTest, TenCardsFadeInOneAfterAnotherAndTheControlsComeAtSevenPointTwo) {
  world.BootMainScene();
  OpenOn(kTen);
  const auto s = Screen();
  const auto seen = FirstTimes(7.5f, {
                                         {"layer4b shown", [&] { return LotteryWorld::Shown(s->layer4b); }},
                                         {"slots", [&] { return LotteryWorld::Shown(s->tenCardSlots[9]); }},
                                         {"spinner", [&] { return LotteryWorld::Shown(s->spinner); }},
                                         {"slot 1 fades in", [&] { return SlotAlpha(0) > 0.0f; }},
                                         {"slot 1 opaque", [&] { return SlotAlpha(0) >= 1.0f; }},
                                         {"slot 2 fades in", [&] { return SlotAlpha(1) > 0.0f; }},
                                         {"slot 10 fades in", [&] { return SlotAlpha(9) > 0.0f; }},
                                         {"controls", [&] { return Controls(); }},
                                         {"card", [&] { return LotteryWorld::Shown(s->singleCard); }},
                                     });
  // The tenth slot is switched on at 2.2 but its head stays fully transparent until 6.2, which is
  // why being shown and having alpha are watched as separate events.
  ExpectAt(seen, {{"layer4b shown", 0.2f},
                  {"slots", 2.2f},
                  {"spinner", 2.2f},
                  {"slot 1 fades in", 2.6f},
                  {"slot 1 opaque", 3.6f},
                  {"slot 2 fades in", 3.0f},
                  {"slot 10 fades in", 6.2f},
                  {"controls", 7.2f}});
  EXPECT_EQ(seen.at("card"), -1.0f);
  // Each slot's object carries the drawn id as its name and its head sprite is named after the
  // same id, so both are compared in draw order.
  for (size_t i = 0; i < kTen.size(); ++i) {
    EXPECT_EQ(s->tenCardSlots[i]->name(), std::to_string(kTen[i]));
    const auto head = LotteryWorld::ChildOf(s->tenCardSlots[i], A::SlotHeadChild)->GetComponent<UISprite>();
    EXPECT_EQ(head->spriteName(), "head_" + std::to_string(kTen[i])) << i;
  }
  // 2001 is a five-star card.
  const auto frame = LotteryWorld::ChildOf(s->tenCardSlots[9], A::SlotFrameChild)->GetComponent<UISprite>();
  const auto frame2 = LotteryWorld::ChildOf(s->tenCardSlots[9], A::SlotFrame2Child)->GetComponent<UISprite>();
  // The star count is itself the index into both name tables, so five stars read entry 5.
  EXPECT_EQ(frame->spriteName(), Games::LogicObject::UserCardItem::iconFrameNames[5]);
  EXPECT_EQ(frame2->spriteName(), Games::LogicObject::UserCardItem::iconFrameNames2[5]);
}

// Each of the two odd counts is expected to log an error naming it, yet the timeline still runs on
// to the controls, so the player is not stuck on the screen.
TEST_F(LotteryAnimationTest, IdsNeitherOneNorTenRevealOnlyTheSpinnerAndTheControls) {
  world.BootMainScene();
  world.ExpectLog(eng::LogType::Error, "0 drawn ids");
  world.ExpectLog(eng::LogType::Error, "3 drawn ids");
  for (const auto& ids : {std::vector<int32_t>{}, std::vector<int32_t>{1001, 1002, 1003}}) {
    // Leaves the animation first, so that the second pass opens it anew and its times again count
    // from zero.
    LotteryWorld::MainRoot()->ReturnToMainUI();
    OpenOn(ids);
    const auto s = Screen();
    const auto seen = FirstTimes(2.6f, {{"spinner", [&] { return LotteryWorld::Shown(s->spinner); }},
                                        {"controls", [&] { return Controls(); }},
                                        {"card", [&] { return LotteryWorld::Shown(s->singleCard); }},
                                        {"slots", [&] { return LotteryWorld::Shown(s->tenCardSlots[0]); }}});
    // No reveal before: the controls wait no time.
    ExpectAt(seen, {{"spinner", 2.2f}, {"controls", 2.2f + kFrame}});
    EXPECT_EQ(seen.at("card"), -1.0f) << ids.size();
    EXPECT_EQ(seen.at("slots"), -1.0f) << ids.size();
  }
}

// A first draw of one card is played to its end, then the third button draws ten on the same
// screen. What the first run left visible must be reset, and nothing it set up may be added twice.
TEST_F(LotteryAnimationTest, DrawingAgainReplaysFromTheStartWithTheNewCardsAndNoExtraTweens) {
  world.Enter(world.Drawer(0, 5000));
  LotteryWorld::MainRoot()->OnDiamondLotteryWindow();
  ASSERT_TRUE(world.DrawAndWait(LotteryController::BtnOneChild));
  const auto s = Screen();
  ASSERT_TRUE(world.StepUntil(Controls, 5.0f));
  // Taken after one complete run and compared after the second. If each replay added its own tween
  // components, this number would grow.
  const size_t tweens = s->layer8->GetComponents<UITweener>().size();
  const size_t before = world.Draws().size();
  ASSERT_TRUE(world.Tap(s->closeButton3));
  // The second press of a double tap. Its result is left open, and the draw count below proves
  // that the two presses led to one draw only.
  world.Tap(s->closeButton3);
  // By now the clock stands beyond the first run's reveal, so a value under 0.1 can only mean that
  // the reply arrived and the timeline began again.
  ASSERT_TRUE(world.StepUntil([&] { return LotteryAnimationController::clock < 0.1f; }));
  EXPECT_EQ(world.Draws().size(), before + 1);
  EXPECT_EQ(world.Draws().back(), (std::pair<int32_t, int32_t>{1, 10}));
  EXPECT_FALSE(Controls());
  EXPECT_FALSE(LotteryWorld::Shown(s->singleCard));
  EXPECT_FALSE(LotteryWorld::Shown(s->spinner));
  // The ten-card run brings its controls at 7.2, so this wait needs a longer limit than the 5.0
  // that was enough for the single card.
  ASSERT_TRUE(world.StepUntil(Controls, 8.0f));
  EXPECT_FALSE(LotteryWorld::Shown(s->singleCard));
  // kTen serves only for its length here. The expected ids are the ones the server drew, read from
  // the model.
  for (size_t i = 0; i < kTen.size(); ++i)
    EXPECT_EQ(s->tenCardSlots[i]->name(), std::to_string(LotteryWorld::Model().lotteryResultIds[i]));
  EXPECT_EQ(s->layer8->GetComponents<UITweener>().size(), tweens);
  // Short of diamonds: refused here, the cards stay.
  LotteryWorld::Model().dollar = 100;
  // The client refuses this itself: the pop-up opens at once, the number of draws stays the same,
  // and the slots of the last draw are not cleared.
  ASSERT_TRUE(world.Tap(s->closeButton2));
  EXPECT_EQ(WorldScreensWorld::OpenBoxText(), "You do not have enough diamonds.");
  EXPECT_TRUE(LotteryWorld::Shown(s->tenCardSlots[0]));
  EXPECT_EQ(world.Draws().size(), before + 1);
}

// The model's diamonds are changed behind the bar's back while it is hidden, so "1234" can appear
// only if leaving the screen fills the bar again.
TEST_F(LotteryAnimationTest, TheBarsHideWhileShownAndLeavingShowsARefreshedTopBar) {
  world.Enter(world.Drawer(0, 5000));
  LotteryWorld::MainRoot()->OnDiamondLotteryWindow();
  ASSERT_TRUE(world.DrawAndWait(LotteryController::BtnOneChild));
  const auto bar = LotteryWorld::Bar();
  EXPECT_FALSE(bar->topBar->activeSelf());
  EXPECT_FALSE(bar->bottomBarParts[0]->activeSelf());
  const auto s = Screen();
  ASSERT_TRUE(world.StepUntil(Controls, 5.0f));
  LotteryWorld::Model().dollar = 1234;
  ASSERT_TRUE(world.Tap(s->closeButton1));
  EXPECT_EQ(LotteryWorld::Current(), Index::Shop);
  EXPECT_TRUE(bar->topBar->activeSelf());
  EXPECT_EQ(WorldScreensWorld::Text(bar->diamondLabelObject), "1234");
  // Left in its hidden start.
  EXPECT_FALSE(s->singleCard->activeSelf());
  // Asks for each object's own switch and not its state in the hierarchy: with the window closed
  // everything beneath it is inactive anyway, and that would prove nothing about the reset.
  EXPECT_FALSE(s->closeButton1->activeSelf());
  EXPECT_FALSE(s->spinner->activeSelf());
}

// Kind 1 shows the lucky controls and kind 0 hides them whatever the points. With kind 1, 100
// points enable the button, while 40 leave it visible but off with the slider at 40 / 100 = 0.4.
TEST_F(LotteryAnimationTest, TheLuckyControlsFollowTheDiamondKindAndTheLuckyPoints) {
  world.BootMainScene();
  const struct {
    int kind;
    int32_t lucky;
    bool shown, on;
  } cases[] = {{1, 100, true, true}, {1, 40, true, false}, {0, 100, false, false}};
  for (const auto& c : cases) {
    LotteryWorld::Model().luckyPoint = c.lucky;
    LotteryWorld::MainRoot()->ReturnToMainUI();
    OpenOn({1001}, c.kind);
    ASSERT_TRUE(world.RunUntil(Controls, 200));
    const auto s = Screen();
    EXPECT_EQ(LotteryWorld::Shown(s->luckyButton), c.shown) << c.kind << " " << c.lucky;
    EXPECT_EQ(LotteryWorld::Shown(s->luckySlider->gameObject()), c.shown) << c.kind << " " << c.lucky;
    // The remaining checks read the contents of the lucky controls, which matter only where they
    // are shown.
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(s->luckySlider->sliderValue(), c.lucky / 100.0f);
    EXPECT_EQ(WorldScreensWorld::Text(s->luckyLabel), std::string(A::kLuckyPrefix) + std::to_string(c.lucky));
    EXPECT_EQ(LotteryWorld::ButtonOn(s->luckyButton), c.on) << c.lucky;
    // The scale tween runs only while the button can be used, so it has to follow the same
    // condition as the button.
    EXPECT_EQ(s->luckyButton->GetComponent<TweenScale>()->enabled(), c.on) << c.lucky;
  }
}

// Runs the single and the ten-card reveal outside the lesson and then again at the lottery step.
// The same tap must open the card's box in the first pass and do nothing in the second.
TEST_F(LotteryAnimationTest, ATapOnARevealedCardOpensItsInformationExceptAtTheLotteryStep) {
  world.BootMainScene();
  for (const bool lesson : {false, true}) {
    GuideManager::get_Instance()->guideStep = lesson ? GuideManager::GUIDE_LOTTERY : GuideManager::GUIDE_END;
    // Past the lesson's last sub-step, so the shown card only counts.
    GuideLottery::get_Instance()->subStep = GuideLottery::STEP_6 + 1;
    for (const auto& ids : {std::vector<int32_t>{1016}, kTen}) {
      LotteryWorld::MainRoot()->ReturnToMainUI();
      OpenOn(ids);
      // Waits for the controls because by then every card has been revealed. The larger limit than
      // in the lucky test leaves room for the ten-card timeline.
      ASSERT_TRUE(world.RunUntil(Controls, 300));
      const auto card = ids.size() == 1 ? Screen()->singleCard : Screen()->tenCardSlots[3];
      ASSERT_TRUE(world.Tap(card));
      EXPECT_EQ(static_cast<bool>(BoxManager::getCurrentBox()), !lesson) << ids.size();
      if (!lesson) {
        // Closes the box before the next round, where a leftover one would be mistaken for the
        // result of the new tap.
        EXPECT_TRUE(world.TapPreviewShut()) << ids.size();
      }
    }
  }
}

}  // namespace
