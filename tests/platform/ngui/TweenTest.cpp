/*
 * Runs position, scale and alpha tweens in a test world, in steps of 1/32 s, and checks their
 * values, direction and end reports. A tween turns elapsed time over duration into a factor from 0
 * to 1 and applies the value that lies there between from and to. A once tween disables itself at
 * its end before it tells its listeners; looping and ping-pong tweens run on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HierarchyDump.h"
#include "engine/Script.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenPosition.h"
#include "ngui/TweenScale.h"
#include "ngui/UISprite.h"

namespace {

// Receives the tween's message by name through the table and notes whether the tween was still
// enabled at that moment.
class Window : public eng::Script<Window> {
 public:
  static void Messages(eng::MessageTable<Window>& t) { t.On("NextStep", &Window::NextStep); }
  void NextStep(eng::Ref<UITweener> tween) {
    calls.push_back("message " + tween->name() + (tween->enabled() ? " enabled" : " disabled"));
  }
  std::vector<std::string> calls;
};

class TweenTest : public ::testing::Test {
 protected:
  eng::test::World world;
  eng::Ref<eng::GameObject> page = eng::GameObject::Create("Page");
};

TEST_F(TweenTest, AOnceTweenFinishesDisablesItselfThenCallsBackAndSendsItsMessage) {
  auto window = page->AddComponent<Window>();
  auto slide = page->AddComponent<TweenPosition>();
  slide->from = {0, 0, 0};
  slide->to = {0, 904, 0};
  slide->duration = 1.0f;
  slide->eventReceiver = page;
  slide->callWhenFinished = "NextStep";
  slide->onFinished += [&](eng::Ref<UITweener> t) {
    window->calls.push_back("delegate " + t->name() + (t->enabled() ? " enabled" : " disabled"));
  };

  // Half of the 1 s duration gives half of 904. The 15 steps after it stop one short of the end,
  // where nothing may be reported yet.
  world.Steps(16);
  EXPECT_EQ(page->transform()->localPosition(), (eng::Vector3{0, 452, 0}));
  EXPECT_TRUE(slide->enabled());
  world.Steps(15);
  EXPECT_TRUE(window->calls.empty());
  world.Step();
  EXPECT_EQ(page->transform()->localPosition(), (eng::Vector3{0, 904, 0}));
  EXPECT_FALSE(slide->enabled());
  // The tween is disabled first, then the delegate runs, then the message goes out. A listener can
  // therefore enable the tween again without it being switched off afterwards.
  EXPECT_EQ(window->calls, (std::vector<std::string>{"delegate Page disabled", "message Page disabled"}));
  world.Steps(4);
  EXPECT_EQ(window->calls.size(), 2u) << "reports once";
}

TEST_F(TweenTest, ACallbackMayStartTheFinishedTweenAgain) {
  auto pulse = page->AddComponent<TweenScale>();
  pulse->to = {2, 2, 1};
  pulse->duration = 0.25f;
  int rounds = 0;
  pulse->onFinished += [&rounds](eng::Ref<UITweener> t) {
    // Only the first finish restarts the tween; without the count it would run round after round.
    if (++rounds == 1) {
      t->Reset();
      t->Play(true);
    }
  };
  world.Steps(8);
  EXPECT_EQ(rounds, 1);
  EXPECT_TRUE(pulse->enabled());
  EXPECT_EQ(page->transform()->localScale(), (eng::Vector3{1, 1, 1})) << "Reset applied the start value";
  world.Steps(8);
  EXPECT_EQ(rounds, 2);
  EXPECT_FALSE(pulse->enabled());

  // Enabled again without a reset, it is already at its end and finishes on its next update.
  pulse->SetEnabled(true);
  world.Step();
  EXPECT_EQ(rounds, 3);
}

TEST_F(TweenTest, TweensRunOnRealTimeUnlessToldToFollowTheTimeScale) {
  auto sprite = page->AddComponent<UISprite>();
  auto fade = page->AddComponent<TweenAlpha>();
  fade->from = 0;
  fade->to = 1;
  auto other = eng::GameObject::Create("Other");
  auto scaled = other->AddComponent<TweenScale>();
  scaled->from = {0, 0, 0};
  scaled->to = {1, 1, 1};
  scaled->ignoreTimeScale = false;

  eng::Time::SetTimeScale(0.0f);
  world.Steps(8);
  EXPECT_EQ(sprite->alpha(), 0.25f);
  EXPECT_EQ(fade->alpha(), 0.25f);
  EXPECT_EQ(scaled->tweenFactor(), 0.0f) << "a paused game holds a scaled tween";
  eng::Time::SetTimeScale(2.0f);
  // At double speed 8 steps give the scaled tween 0.5 s, while the fade has counted 16 real steps,
  // also 0.5 s of the default 1 s.
  world.Steps(8);
  EXPECT_EQ(sprite->alpha(), 0.5f);
  EXPECT_EQ(scaled->tweenFactor(), 0.5f);
}

TEST_F(TweenTest, PingPongTurnsAtEachEndAndNeverFinishesWhileLoopWraps) {
  auto pulse = page->AddComponent<TweenScale>();
  pulse->style = UITweener::Style::PingPong;
  pulse->duration = 0.5f;
  pulse->from = {1, 1, 1};
  pulse->to = {1.1f, 1.1f, 1.1f};
  int finished = 0;
  pulse->onFinished += [&finished](eng::Ref<UITweener>) { ++finished; };
  auto spin = eng::GameObject::Create("Spin")->AddComponent<TweenPosition>();
  spin->style = UITweener::Style::Loop;
  spin->duration = 0.5f;

  world.Steps(20);  // 0.625 s: past the far end and on the way back
  EXPECT_FALSE(pulse->playsForward());
  // 0.625 s is 1.25 times the duration: ping-pong folds the excess back to 0.75, loop drops the
  // full round and keeps 0.25.
  EXPECT_FLOAT_EQ(pulse->tweenFactor(), 0.75f);
  EXPECT_FLOAT_EQ(spin->tweenFactor(), 0.25f);
  world.Steps(200);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(pulse->enabled());
  EXPECT_TRUE(spin->enabled());
  EXPECT_GE(pulse->tweenFactor(), 0.0f);
  EXPECT_LE(pulse->tweenFactor(), 1.0f);
}

TEST_F(TweenTest, PlayingBackwardsRunsFromTheEndToTheStart) {
  auto fade = page->AddComponent<TweenAlpha>();
  fade->from = 0.2f;
  fade->to = 1.0f;
  fade->duration = 0.5f;
  fade->Play(false);
  // Play(false) comes first so that Reset starts from the end value, 1.0. After 8 of the 16 steps
  // the alpha is halfway, (1.0 + 0.2) / 2 = 0.6.
  fade->Reset();
  EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
  world.Steps(8);
  EXPECT_FLOAT_EQ(fade->alpha(), 0.6f);
  world.Steps(8);
  EXPECT_FLOAT_EQ(fade->alpha(), 0.2f);
  EXPECT_FALSE(fade->enabled());
}

TEST_F(TweenTest, NoDurationFinishesAtOnceWithANumber) {
  auto sprite = page->AddComponent<UISprite>();
  auto fade = page->AddComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0.5f;
  fade->duration = 0;
  int finished = 0;
  fade->onFinished += [&finished](eng::Ref<UITweener>) { ++finished; };
  auto pulse = eng::GameObject::Create("Pulse")->AddComponent<TweenScale>();
  pulse->style = UITweener::Style::PingPong;
  pulse->duration = 0;
  pulse->to = {2, 2, 2};

  // Three steps instead of one show that the finish is not reported again on later updates, and
  // that ping-pong copes with a zero duration, where dividing by it could give NaN.
  world.Steps(3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(sprite->alpha(), 0.5f);
  EXPECT_EQ(pulse->scale(), (eng::Vector3{2, 2, 2}));
  EXPECT_FALSE(std::isnan(pulse->tweenFactor()));
}

TEST_F(TweenTest, TheDumpShowsWhichTweensRun) {
  auto fade = page->AddComponent<TweenAlpha>();
  fade->from = 0;
  auto pulse = page->AddComponent<TweenScale>();
  pulse->SetEnabled(false);
  const std::string dump = eng::HierarchyDump::Dump(page);
  // No step has run since the tween was added, so its factor is still 0.
  EXPECT_NE(dump.find("- TweenAlpha alpha 0->1 factor=0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("- TweenScale (disabled)"), std::string::npos) << dump;
}

}  // namespace
