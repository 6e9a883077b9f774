/*
 * Checks a component that moves an object and fades its sprite by a fixed step per frame. The step
 * is worked out from the frame time when a movement or fade is asked for, so the fixture runs one
 * frame first. Start and end values give only the distance: the step is added to wherever the
 * object already is. The tests then step frames until isMoving or isFading turns false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/RollingNotiController.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UISprite.h"

namespace {

constexpr float k30Fps = 1.0f / 30.0f;

class RollingNotiControllerTest : public ::testing::Test {
 protected:
  RollingNotiControllerTest() {
    go = eng::GameObject::Create("Notice");
    go->transform()->SetLocalPosition({5, 0, 0});
    sprite = go->AddComponent<UISprite>();
    rolling = go->AddComponent<RollingNotiController>();
    world.Step(k30Fps);  // the frame time the steps are taken from
  }
  // Frames stepped until `busy` turns false.
  template <class F>
  int FramesWhile(F busy) {
    int frames = 0;
    // The limit keeps a flag that never clears from hanging the run.
    while (busy() && frames < 1000) {
      world.Step(k30Fps);
      ++frames;
    }
    return frames;
  }

  eng::test::World world;
  eng::Ref<eng::GameObject> go;
  eng::Ref<UISprite> sprite;
  eng::Ref<RollingNotiController> rolling;
};

TEST_F(RollingNotiControllerTest, AOneSecondMoveAtThirtyFramesASecondTakesAboutThirtyOneSteps) {
  rolling->PlayPosition({100, 0, 0}, {130, -60, 0}, 1.0f);
  // Distance times frame time over duration: (130 - 100) / 30 = 1 in x and -60 / 30 = -2 in y for
  // each frame.
  EXPECT_NEAR(rolling->positionStep.x, 1.0f, 1e-5f);
  EXPECT_NEAR(rolling->positionStep.y, -2.0f, 1e-5f);
  EXPECT_EQ(go->transform()->localPosition().x, 5.0f) << "the object is not placed at the start";

  int moves = 0;
  eng::Vector3 last = go->transform()->localPosition();
  // The condition runs before each frame and once more after the last, so counting inside it also
  // catches the final move.
  FramesWhile([&] {
    const eng::Vector3 now = go->transform()->localPosition();
    if (!(now == last)) ++moves;
    last = now;
    return rolling->isMoving;
  });
  EXPECT_GE(moves, 30);
  EXPECT_LE(moves, 32);
  const eng::Vector3 end = go->transform()->localPosition();
  EXPECT_NEAR(end.x, 5.0f + moves * rolling->positionStep.x, 1e-3f);
  EXPECT_GE(end.x, 5.0f + 30.0f - 1e-3f) << "at or a little past the distance asked for";
}

TEST_F(RollingNotiControllerTest, AFadeStepsTheSpriteAlphaAndWaitsForAMovement) {
  sprite->SetAlpha(0.9f);
  rolling->PlayPosition({0, 0, 0}, {3, 0, 0}, 0.1f);
  rolling->PlayAlpha(1.0f, 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(sprite->alpha(), 0.9f) << "the alpha is not set to the start";
  // The fade shares the movement's clock, so it runs only after the movement has ended and
  // then finds its time used up: one frame to notice that, no fade step.
  FramesWhile([&] { return rolling->isMoving; });
  EXPECT_FLOAT_EQ(sprite->alpha(), 0.9f);

  rolling->PlayAlpha(0.9f, 0.0f, 0.1f);
  FramesWhile([&] { return rolling->isFading; });
  EXPECT_LT(sprite->alpha(), 0.1f);
}

TEST_F(RollingNotiControllerTest, NoDurationOrAFrozenClockGivesAFiniteStep) {
  rolling->PlayPosition({0, 0, 0}, {10, 20, 0}, 0.0f);
  EXPECT_EQ(rolling->positionStep, (eng::Vector3{10, 20, 0})) << "made in one step";
  // The whole distance is one step, from (5, 0) to (15, 20). Stepping three frames shows that it
  // is not applied again.
  world.Steps(3, k30Fps);
  EXPECT_EQ(go->transform()->localPosition(), (eng::Vector3{15, 20, 0}));

  // A zero time scale makes the frame time zero, so zero seconds would turn the usual division
  // into 0 / 0.
  eng::Time::SetTimeScale(0.0f);
  world.Step(k30Fps);
  for (float seconds : {0.0f, 1.0f}) {
    rolling->PlayPosition({0, 0, 0}, {10, 20, 0}, seconds);
    rolling->PlayAlpha(1.0f, 0.0f, seconds);
    EXPECT_EQ(rolling->positionStep, eng::Vector3{});
    EXPECT_EQ(rolling->alphaStep, 0.0f);
  }
}

}  // namespace
