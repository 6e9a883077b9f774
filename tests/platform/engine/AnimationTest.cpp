/*
 * Plays short clips in a test world and records which events arrive, and in which frame counted
 * from Play. Clip events are sent as messages to AnimationListener, which appends to
 * heardTimeline; the tests then compare that list as a whole. A plain step lasts 1/32 s, so a clip
 * time of 0.25 is reached in frame 8 at normal speed. The list and playFrame are shared by all
 * tests, so the fixture clears the list and Play resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Time.h"
#include "engine/test/World.h"

namespace {

// (frames since Play, what) as the events arrive.
using Timeline = std::vector<std::pair<int, std::string>>;
Timeline heardTimeline;
// The frame count at the last Play, subtracted from the current one so that the expected frames do
// not depend on what ran before.
int playFrame = 0;

class AnimationListener : public eng::Script<AnimationListener> {
 public:
  static void Messages(eng::MessageTable<AnimationListener>& t) {
    // The names must match those in the clip events, since an event finds its handler by name.
    t.On("Mark", &AnimationListener::Mark);
    t.On("Vanish", &AnimationListener::Vanish);
  }
  void Mark(std::string what) { heardTimeline.emplace_back(eng::Time::frameCount() - playFrame, what); }
  // Records first and then destroys. The object lasts until the end of the frame, so the handler
  // can return normally.
  void Vanish() {
    heardTimeline.emplace_back(eng::Time::frameCount() - playFrame, "vanish");
    eng::Object::Destroy(gameObject());
  }
};

eng::AnimationEvent Mark(float time, std::string what) { return {time, "Mark", std::move(what)}; }

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() { heardTimeline.clear(); }

  // A banner with the half-second clip "pop": events at 0, 0.25 and at its end.
  eng::Ref<eng::Animation> Banner() {
    // The listener sits on the same object as the animation, where the events are delivered.
    auto go = eng::GameObject::Create("Banner");
    go->AddComponent<AnimationListener>();
    auto anim = go->AddComponent<eng::Animation>();
    EXPECT_TRUE(
        anim->AddClip({"pop", 0.5f, eng::WrapMode::Once, {Mark(0, "start"), Mark(0.25f, "mid"), Mark(0.5f, "end")}}));
    anim->clip = "pop";
    return anim;
  }
  void Play(const eng::Ref<eng::Animation>& anim) {
    heardTimeline.clear();
    playFrame = eng::Time::frameCount();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(anim->Play());
  }

  eng::test::World world;
};

TEST_F(AnimationTest, EventsAndTheEndFallOnKnownFrames) {
  struct Case {
    const char* name;
    float speed;
    int pauseAfter;  // frames played before a pause of ten frames; 0 = none
    Timeline expected;
    int framesPlaying;  // frames after which isPlaying is still true
  };
  // At speed 3 a frame covers 3/32 s, so 0.25 (8/32) is passed in frame 3 at 9/32 and the end
  // (16/32) in frame 6 at 18/32. The pause adds its ten frames to whatever follows it: 8 becomes
  // 18 and 16 becomes 26. The event at time 0 comes with the first step, not from within Play.
  const std::vector<Case> cases = {
      {"speed 1", 1.0f, 0, {{1, "start"}, {8, "mid"}, {16, "end"}}, 15},
      {"speed 3", 3.0f, 0, {{1, "start"}, {3, "mid"}, {6, "end"}}, 5},
      {"paused", 1.0f, 4, {{1, "start"}, {18, "mid"}, {26, "end"}}, 25},
  };
  for (const auto& c : cases) {
    auto anim = Banner();
    Play(anim);
    int playing = 0;
    for (int frame = 1; frame <= 40; ++frame) {
      const bool paused = c.pauseAfter > 0 && frame > c.pauseAfter && frame <= c.pauseAfter + 10;
      eng::Time::SetTimeScale(paused ? 0.0f : c.speed);
      world.Step();
      // Keeps the last frame after which the clip still played, one before the frame of its end
      // event.
      if (anim->isPlaying()) playing = frame;
    }
    EXPECT_EQ(heardTimeline, c.expected) << c.name;
    EXPECT_EQ(playing, c.framesPlaying) << c.name;
  }
}

TEST_F(AnimationTest, OneLongFrameFiresEveryJumpedEventInOrder) {
  auto anim = Banner();
  Play(anim);
  // One step of two seconds jumps the whole half-second clip, so the three events share frame 1
  // and only their order tells them apart.
  world.Step(2.0f);
  EXPECT_EQ(heardTimeline, (Timeline{{1, "start"}, {1, "mid"}, {1, "end"}}));
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, StopDestroyAndAnInactiveObjectEndOrHoldTheClip) {
  auto stopped = Banner();
  Play(stopped);
  // Four frames reach 0.125 s, past the start and short of mid; the twenty after the stop would
  // have covered both other events.
  world.Steps(4);
  stopped->Stop();
  world.Steps(20);
  EXPECT_EQ(heardTimeline, (Timeline{{1, "start"}}));
  EXPECT_FALSE(stopped->isPlaying());

  auto destroyed = Banner();
  Play(destroyed);
  world.Steps(4);
  eng::Object::Destroy(destroyed->gameObject());
  world.Steps(20);
  EXPECT_EQ(heardTimeline, (Timeline{{1, "start"}})) << "no event after the object was destroyed";

  auto hidden = Banner();
  Play(hidden);
  world.Steps(4);
  // Hiding holds the clip at 4/32 s. Four more active frames reach mid, at 4 + 10 + 4 = 18.
  hidden->gameObject()->SetActive(false);
  world.Steps(10);
  hidden->gameObject()->SetActive(true);
  world.Steps(20);
  EXPECT_EQ(heardTimeline, (Timeline{{1, "start"}, {18, "mid"}, {26, "end"}})) << "the inactive frames did not count";
}

TEST_F(AnimationTest, AHandlerMayDestroyItsObject) {
  auto go = eng::GameObject::Create("Drop");
  go->AddComponent<AnimationListener>();
  auto anim = go->AddComponent<eng::Animation>();
  // Vanish and "after" share one time, so both are due in frame 4. The destruction in the first
  // must keep back the second, although the object still exists until the frame ends.
  anim->AddClip(
      {"fall", 0.25f, eng::WrapMode::Once, {{0.125f, "Vanish", {}}, Mark(0.125f, "after"), Mark(0.25f, "end")}});
  anim->clip = "fall";
  Play(anim);
  world.Steps(20);
  EXPECT_EQ(heardTimeline, (Timeline{{4, "vanish"}}));
  EXPECT_FALSE(go) << "torn down at the end of its frame";
}

TEST_F(AnimationTest, ALoopFiresOncePerPassAndNeverEnds) {
  auto go = eng::GameObject::Create("March");
  go->AddComponent<AnimationListener>();
  auto anim = go->AddComponent<eng::Animation>();
  anim->AddClip({"walk", 0.25f, eng::WrapMode::Loop, {Mark(0.125f, "step")}});
  anim->clip = "walk";
  Play(anim);
  // A pass takes 8 frames with its event in the fourth, so three passes give 4, 12 and 20.
  world.Steps(24);
  EXPECT_EQ(heardTimeline, (Timeline{{4, "step"}, {12, "step"}, {20, "step"}}));
  world.Steps(200);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(anim->IsPlaying("walk"));
}

TEST_F(AnimationTest, PlayStopAllSwitchesClipsAndIsPlayingNamesTheOneThatPlays) {
  auto anim = Banner();
  ASSERT_TRUE(anim->AddClip({"shake", 0.25f, eng::WrapMode::Once, {Mark(0.25f, "shaken")}}));
  Play(anim);
  world.Steps(2);
  // The switch comes after frame 2 and the new clip needs 8 frames, so its end falls on frame 10.
  // The old clip's mid was due in frame 8, and its absence shows that it was stopped.
  ASSERT_TRUE(anim->Play("shake", eng::PlayMode::StopAll));
  EXPECT_TRUE(anim->IsPlaying("shake"));
  EXPECT_FALSE(anim->IsPlaying("pop"));
  world.Steps(8);
  EXPECT_EQ(heardTimeline, (Timeline{{1, "start"}, {10, "shaken"}}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->IsPlaying("shake"));

  world.ExpectLog(eng::LogType::Warning, "no animation clip 'absent'");
  EXPECT_FALSE(anim->Play("absent", eng::PlayMode::StopAll));
}

TEST_F(AnimationTest, ClipsThatCannotPlayAreRefused) {
  auto anim = Banner();
  world.ExpectLog(eng::LogType::Error, "a looping clip needs a length");
  // With no length, a loop could not advance from one pass to the next.
  EXPECT_FALSE(anim->AddClip({"spin", 0.0f, eng::WrapMode::Loop, {}}));
  world.ExpectLog(eng::LogType::Error, "not in order within its length");
  EXPECT_FALSE(anim->AddClip({"late", 0.25f, eng::WrapMode::Once, {Mark(0.5f, "never")}}));
  // Only "pop" is there: a refused clip is not added.
  EXPECT_EQ(anim->GetClipCount(), 1);
}

TEST_F(AnimationTest, AMissingReceiverIsReported) {
  auto go = eng::GameObject::Create("Bare");
  auto anim = go->AddComponent<eng::Animation>();
  // A length of zero is accepted for a clip that plays once; its event and its end both come in
  // the first step.
  anim->AddClip({"pop", 0.0f, eng::WrapMode::Once, {{0.0f, "NobodyHere", {}}}});
  world.ExpectLog(eng::LogType::Error, "NobodyHere");
  anim->Play("pop");
  world.Step();
  EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
