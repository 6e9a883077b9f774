/*
 * Checks three small field components one at a time in a bare world: a shake started and stopped
 * by messages, the hp bar's scaling, and the portrait's move out and back. Each test adds the
 * component to a new object, drives it by messages, calls or passing time, and reads the result
 * mainly from a transform.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/field/HpBar.h"
#include "battle/field/PortraitAttack.h"
#include "battle/field/ShakeCamera.h"
#include "battle/skills/SkillCombine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

using Games::LogicObject::SkillCombine;

TEST(ShakeCameraTest, MovesEverySecondFrameBetweenStartAndStopMessages) {
  eng::test::World w;
  auto go = eng::GameObject::Create(std::string(SkillCombine::ShakeTargetName));
  auto shake = go->AddComponent<ShakeCamera>();
  w.Steps(3);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 0.0f) << "still before the start";

  go->SendMessage(SkillCombine::StartShakeMessage);
  std::vector<float> ys;
  for (int i = 0; i < 6; ++i) {
    w.Step();
    ys.push_back(go->transform()->localPosition().y);
  }
  // The first frame only counts. The moves come on frames 2, 4 and 6, swinging between 2 and -2,
  // and the frames between hold the last position.
  EXPECT_EQ(ys, (std::vector<float>{0, 2, 2, -2, -2, 2}));

  go->SendMessage(SkillCombine::StopShakeMessage);
  EXPECT_FALSE(shake->shaking());
  w.Steps(4);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2.0f) << "left where it stood";

  // A new start begins upward again, counting from zero.
  go->SendMessage(SkillCombine::StartShakeMessage);
  w.Steps(2);
  // The last move before the stop was upward, so a shake that merely carried on would stand at -2
  // here.
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2.0f);
  w.Steps(2);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, -2.0f);
}

TEST(HpBarTest, ScalesAlongYAndNeverToZero) {
  eng::test::World w;
  auto go = eng::GameObject::Create("Bar");
  auto bar = go->AddComponent<HpBar>();
  struct Case {
    float p;
    eng::Vector3 scale;
  };
  // Above 1 is held at 1, and 0.25 shrinks y alone. At 0 or below, all three axes go to 0.01.
  for (const Case& c : {Case{1.0f, {1, 1, 1}}, Case{1.5f, {1, 1, 1}}, Case{0.25f, {1, 0.25f, 1}},
                        Case{0.0f, {0.01f, 0.01f, 0.01f}}, Case{-3.0f, {0.01f, 0.01f, 0.01f}}}) {
    SCOPED_TRACE(c.p);
    bar->SetHpPercent(c.p);
    const auto s = go->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, c.scale.x);
    EXPECT_FLOAT_EQ(s.y, c.scale.y);
    EXPECT_FLOAT_EQ(s.z, c.scale.z);
  }
  // A separate bar object is the one scaled.
  auto other = eng::GameObject::Create("Other");
  bar->bar = other->transform();
  bar->SetHpPercent(0.5f);
  EXPECT_FLOAT_EQ(other->transform()->localScale().y, 0.5f);
  // Still 0.01 from the -3 case: once bar is set, the component's own object is left alone.
  EXPECT_FLOAT_EQ(go->transform()->localScale().y, 0.01f);
}

TEST(PortraitAttackTest, MovesTheTargetOutAndBackOnce) {
  eng::test::World w;
  auto holder = eng::GameObject::Create("Portrait");
  auto target = eng::GameObject::Create("Picture");
  auto attack = holder->AddComponent<PortraitAttack>();
  attack->target = target;
  w.RunFor(PortraitAttack::kTime / 2);
  EXPECT_GT(target->transform()->position().x, 0.0f) << "on the way out";
  w.RunFor(PortraitAttack::kTime * 2);
  // After 2.5 times kTime there is one completion for the way out and one for the way back.
  EXPECT_EQ(attack->completions(), 2);
  EXPECT_NEAR(target->transform()->position().x, 0.0f, 1e-4f) << "back home";
  w.RunFor(PortraitAttack::kTime * 3);
  EXPECT_EQ(attack->completions(), 2) << "stopped after the way back";
  EXPECT_NEAR(target->transform()->position().x, 0.0f, 1e-4f);
}

}  // namespace
