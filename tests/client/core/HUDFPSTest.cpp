/*
 * Checks the frame rate label by stepping a test world with chosen frame times and then reading
 * the label, its colour and the counter's own fields. MakeLabel puts label and counter on one
 * object and sets the interval before the first frame, so that an average is written just when the
 * listed frames are used up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/HUDFPS.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ngui/Color.h"
#include "ngui/UILabel.h"

namespace {

struct Shown {
  eng::Ref<UILabel> label;
  eng::Ref<HUDFPS> hud;
};

Shown MakeLabel(float interval) {
  auto go = eng::GameObject::Create("FPS");
  Shown s{go->AddComponent<UILabel>(), go->AddComponent<HUDFPS>()};
  s.hud->interval = interval;
  return s;
}

TEST(HUDFPSTest, ColourTellsSlowFromFine) {
  struct Case {
    std::vector<float> frames;  // real frame times, binary-exact; their time sums to the interval
    const char* text;
    Color colour;
  };
  // The label averages per-frame rates and does not divide frames by time: 0.25 s and 0.0625 s
  // give (4 + 16) / 2 = 10, not 2 / 0.3125 = 6.4. The last two rows straddle the green limit with
  // 208 / 7 = 29.71 and 240 / 8 = 30.
  const Case cases[] = {
      {{0.125f}, "8.00 FPS", Color::red()},
      {{0.25f, 0.0625f}, "10.00 FPS", Color::yellow()},  // samples 4 and 16
      {{0.0625f, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32}, "29.71 FPS", Color::yellow()},
      {{0.0625f, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32, 1.0f / 32},
       "30.00 FPS",
       Color::green()},
  };
  for (const Case& c : cases) {
    CoreTestWorld world;
    float interval = 0;
    for (float dt : c.frames) interval += dt;
    Shown s = MakeLabel(interval);
    for (float dt : c.frames) world.Step(dt);
    EXPECT_EQ(s.label->text(), c.text);
    EXPECT_EQ(s.label->color(), c.colour) << c.text;
    EXPECT_EQ(s.hud->frameCount, 0);
    EXPECT_EQ(s.hud->timeLeft, interval) << "a new interval begins";
  }
}

TEST(HUDFPSTest, PausedFrameAddsNoSample) {
  CoreTestWorld world;
  Shown s = MakeLabel(0.25f);
  world.Steps(4);
  eng::Time::SetTimeScale(0.0f);
  // Four frames before and four after the pause make the eight 1/32 s frames that fill 0.25 s.
  world.Step();
  EXPECT_EQ(s.hud->frameCount, 4);
  eng::Time::SetTimeScale(1.0f);
  world.Steps(4);
  EXPECT_EQ(s.label->text(), "32.00 FPS");
  EXPECT_EQ(s.label->color(), Color::green());
}

TEST(HUDFPSTest, WithoutALabelItSwitchesItselfOff) {
  CoreTestWorld world;
  auto hud = eng::GameObject::Create("Bare")->AddComponent<HUDFPS>();
  world.Steps(40);
  EXPECT_FALSE(hud->enabled());
  EXPECT_EQ(hud->frameCount, 0);
  EXPECT_EQ(world.CountLog(eng::LogType::Log, "HUDFPS"), 1u);
}

}  // namespace
