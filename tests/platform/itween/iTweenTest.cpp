/*
 * Checks when iTween moves an object, where it ends and how often it reports completion. A tween
 * sends its completion as a named message to a Relay component, which stores the frame count since
 * Begin and the object's name in the shared list heard. Tests step the World by hand and compare
 * that list with exact frames. A default step is 1/32 s, so a tween of half a second takes 16
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "itween/iTween.h"

namespace {

// (frames since the tween started, what the completion carried).
using Timeline = std::vector<std::pair<int, std::string>>;
// Kept outside the fixture because Relay's handlers have no way to reach it. The fixture empties
// heard before each test, and Begin sets start.
Timeline heard;
int start = 0;

class Relay : public eng::Script<Relay> {
 public:
  static void Messages(eng::MessageTable<Relay>& t) {
    t.On("OnFlyComplete", &Relay::OnFlyComplete);
    t.On("MoveAddOver", &Relay::MoveAddOver);
  }
  void OnFlyComplete(eng::Ref<eng::GameObject> projectile) {
    // A missing parameter is recorded as "null" instead of being followed, so a lost projectile
    // shows up as a plain mismatch.
    heard.emplace_back(eng::Time::frameCount() - start, projectile ? projectile->name() : "null");
  }
  void MoveAddOver(eng::Ref<eng::GameObject> target) {
    heard.emplace_back(eng::Time::frameCount() - start, target->name());
    // Stops the tween from inside its own completion message, which the tween code must survive.
    // With stopAfter at 0 this never happens.
    if (stopAfter > 0 && static_cast<int>(heard.size()) == stopAfter) iTween::Stop(gameObject());
  }
  int stopAfter = 0;
};

class iTweenTest : public ::testing::Test {
 protected:
  iTweenTest() {
    heard.clear();
    relay = eng::GameObject::Create("Relay");
    relay->AddComponent<Relay>();
  }
  eng::Ref<eng::GameObject> Projectile() {
    auto go = eng::GameObject::Create("Arrow");
    go->transform()->SetPosition({0, 0, -30});
    return go;
  }
  // Half a second to world (100, 50), keeping z, reporting to the relay with the projectile.
  iTween::Args Fly(eng::Ref<eng::GameObject> projectile, float time = 0.5f) {
    iTween::Args a;
    a.time = time;
    a.x = 100.0f;
    a.y = 50.0f;
    a.easetype = iTween::EaseType::linear;
    a.oncomplete = "OnFlyComplete";
    a.oncompletetarget = relay;
    a.oncompleteparams = projectile;
    return a;
  }
  // Call it right before starting a tween, since heard frames are counted from here.
  void Begin() { start = eng::Time::frameCount(); }

  // Declared before relay so that it exists when the constructor creates objects and outlives the
  // reference to them.
  eng::test::World world;
  eng::Ref<eng::GameObject> relay;
};

TEST_F(iTweenTest, MoveToArrivesOnAKnownFrameAndReportsOnceWithItsParameter) {
  struct Case {
    const char* name;
    float speed;
    float delay;
    int pauseAfter;  // frames before a pause of ten frames; 0 = none
    int arrival;
  };
  // Arrivals follow from the 1/32 s step: at speed 3 a frame covers 3/32 s, and 0.5 s needs 5.33
  // of them, so the sixth arrives. A delay of 0.25 s adds 8 frames to 16, and a pause adds its 10.
  const std::vector<Case> cases = {
      {"speed 1", 1.0f, 0.0f, 0, 16},
      {"speed 3", 3.0f, 0.0f, 0, 6},
      {"delay", 1.0f, 0.25f, 0, 24},
      {"paused", 1.0f, 0.0f, 4, 26},
  };
  for (const auto& c : cases) {
    heard.clear();
    auto arrow = Projectile();
    iTween::Args args = Fly(arrow);
    args.delay = c.delay;
    Begin();
    iTween::MoveTo(arrow, args);
    // Runs well past the latest arrival, frame 26, so that a second report would be caught too.
    for (int frame = 1; frame <= 40; ++frame) {
      // With pauseAfter at 4, frames 5 to 14 have time scale 0 and the tween stands still in them.
      const bool paused = c.pauseAfter > 0 && frame > c.pauseAfter && frame <= c.pauseAfter + 10;
      eng::Time::SetTimeScale(paused ? 0.0f : c.speed);
      world.Step();
    }
    EXPECT_EQ(heard, (Timeline{{c.arrival, "Arrow"}})) << c.name;
    EXPECT_EQ(arrow->transform()->position(), (eng::Vector3{100, 50, -30})) << c.name;
    EXPECT_EQ(iTween::Count(arrow), 0) << c.name;
  }
}

TEST_F(iTweenTest, MoveToIsLinearAndTimeZeroArrivesOnTheNextStep) {
  auto arrow = Projectile();
  Begin();
  iTween::MoveTo(arrow, Fly(arrow));
  world.Steps(8);
  // Eight of sixteen frames is half the way from (0, 0) to (100, 50).
  EXPECT_EQ(arrow->transform()->position(), (eng::Vector3{50, 25, -30}));

  heard.clear();
  auto quick = Projectile();
  iTween::Args at;
  at.time = 0.0f;
  at.position = eng::Vector3{7, 8, 9};
  at.oncomplete = "OnFlyComplete";
  at.oncompletetarget = relay;
  at.oncompleteparams = quick;
  Begin();
  iTween::MoveTo(quick, at);
  EXPECT_EQ(quick->transform()->position(), (eng::Vector3{0, 0, -30})) << "nothing moves inside the call";
  world.Step();
  EXPECT_EQ(heard, (Timeline{{1, "Arrow"}}));
  EXPECT_EQ(quick->transform()->position(), (eng::Vector3{7, 8, 9}));
}

TEST_F(iTweenTest, StopDestroyAndAnInactiveObjectEndOrHoldTheTween) {
  auto stopped = Projectile();
  Begin();
  iTween::MoveTo(stopped, Fly(stopped));
  world.Steps(4);
  iTween::Stop(stopped);
  EXPECT_EQ(iTween::Count(stopped), 0);
  // The tween needed only 12 more frames, so 30 would have shown both a report and a move beyond
  // the quarter way point (25, 12.5).
  world.Steps(30);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(stopped->transform()->position(), (eng::Vector3{25, 12.5f, -30}));

  auto destroyed = Projectile();
  iTween::MoveTo(destroyed, Fly(destroyed));
  world.Steps(4);
  eng::Object::Destroy(destroyed);
  world.Steps(30);
  EXPECT_TRUE(heard.empty()) << "a destroyed object gets no completion";

  auto hidden = Projectile();
  Begin();
  iTween::MoveTo(hidden, Fly(hidden));
  world.Steps(4);
  hidden->SetActive(false);
  world.Steps(10);
  hidden->SetActive(true);
  world.Steps(30);
  // Four frames before hiding, ten held and the remaining twelve after showing again give frame
  // 26.
  EXPECT_EQ(heard, (Timeline{{26, "Arrow"}}));
}

TEST_F(iTweenTest, PingPongReportsAtEachEnd) {
  auto card = eng::GameObject::Create("Card");
  card->transform()->SetPosition({10, 0, 0});
  card->AddComponent<Relay>();
  iTween::Args a;
  a.time = 0.25f;
  a.x = 0.5f;
  a.looptype = iTween::LoopType::pingPong;
  a.oncomplete = "MoveAddOver";
  a.oncompleteparams = card;
  Begin();
  iTween::MoveAdd(card, a);
  world.Steps(4);
  // Four of the eight frames in a 0.25 s leg cover half of the added 0.5.
  EXPECT_EQ(card->transform()->position(), (eng::Vector3{10.25f, 0, 0}));
  world.Steps(12);
  EXPECT_EQ(heard, (Timeline{{8, "Card"}, {16, "Card"}})) << "out, then back";
  EXPECT_EQ(card->transform()->position(), (eng::Vector3{10, 0, 0}));
  // One long step jumps over two ends: both are reported.
  world.Step(0.5f);
  EXPECT_EQ(heard.size(), 4u);
  // A handler that stops the tween at its next end ends it there.
  card->GetComponent<Relay>()->stopAfter = 5;
  world.Steps(40);
  EXPECT_EQ(heard.size(), 5u);
  EXPECT_EQ(iTween::Count(card), 0);
}

TEST_F(iTweenTest, BadTimesAreRefused) {
  auto arrow = Projectile();
  iTween::Args a = Fly(arrow, -1.0f);
  // The expected error is registered before the call that logs it.
  world.ExpectLog(eng::LogType::Error, "iTween on 'Arrow' refused");
  iTween::MoveTo(arrow, a);
  // MoveTo accepts a time of zero, but a ping-pong with legs of no length would have no end to its
  // ends within a step, so it is refused.
  a.time = 0.0f;
  a.looptype = iTween::LoopType::pingPong;
  iTween::MoveAdd(arrow, a);
  EXPECT_EQ(iTween::Count(arrow), 0);
}

}  // namespace
