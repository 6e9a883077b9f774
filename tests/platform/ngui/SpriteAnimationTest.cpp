/*
 * Checks that a sprite animation picks the atlas sprites with a given name prefix, shows them in
 * name order at a fixed rate, and then loops or stops. The fixture puts sprite and animation on
 * one object; the test world moves time on in steps of 1/32 s, and the tests read back the shown
 * sprite and the playing flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIAtlas.h"
#include "ngui/UISprite.h"
#include "ngui/UISpriteAnimation.h"

namespace {

class SpriteAnimationTest : public ::testing::Test {
 protected:
  SpriteAnimationTest() {
    auto go = eng::GameObject::Create("Effect");
    sprite = go->AddComponent<UISprite>();
    // The list is out of name order and holds a foreign prefix, so that sorting and filtering are
    // both tested.
    sprite->SetAtlas(std::make_shared<UIAtlas>(
        "Effects",
        std::vector<UIAtlas::Sprite>{{"hit_02", 20, 20}, {"glow_01", 5, 5}, {"hit_01", 10, 10}, {"hit_03", 30, 30}}));
    animation = go->AddComponent<UISpriteAnimation>();
    animation->SetNamePrefix("hit_");
    animation->SetFramesPerSecond(8);  // four frames of the 1/32 s step each
  }
  eng::test::World world;
  eng::Ref<UISprite> sprite;
  eng::Ref<UISpriteAnimation> animation;
};

TEST_F(SpriteAnimationTest, AOneShotPlaysThePrefixedSpritesInNameOrderThenStops) {
  animation->SetLoop(false);
  animation->Reset();
  EXPECT_EQ(sprite->spriteName(), "hit_01");
  EXPECT_EQ(animation->frameCount(), 3);
  world.Steps(4);
  EXPECT_EQ(sprite->spriteName(), "hit_02");
  EXPECT_EQ(sprite->transform()->localScale(), (eng::Vector3{20, 20, 1}));
  world.Steps(4);
  EXPECT_EQ(sprite->spriteName(), "hit_03");
  EXPECT_TRUE(animation->isPlaying());
  world.Steps(4);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_TRUE(animation->enabled()) << "screens poll: enabled and no longer playing";
  EXPECT_EQ(sprite->spriteName(), "hit_03") << "keeps its last frame";

  animation->Reset();
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_EQ(sprite->spriteName(), "hit_01");
}

TEST_F(SpriteAnimationTest, ALoopKeepsPlayingOnRealTime) {
  eng::Time::SetTimeScale(0.0f);
  // Twelve steps are 0.375 s, three frames of 0.125 s, which pass although the time scale is 0.
  world.Steps(12);
  EXPECT_EQ(sprite->spriteName(), "hit_01") << "wrapped round once";
  world.Steps(4);
  EXPECT_EQ(sprite->spriteName(), "hit_02");
  EXPECT_TRUE(animation->isPlaying());

  // One long frame moves on by every frame time it spans.
  world.Step(0.25f);
  // 0.25 s is two frame times: from hit_02 past hit_03 and round to hit_01.
  EXPECT_EQ(sprite->spriteName(), "hit_01");
}

TEST_F(SpriteAnimationTest, AnAnimationWithNothingToShowEnds) {
  animation->SetNamePrefix("none_");
  animation->SetLoop(false);
  // With no matching sprite a single step ends it, so nobody polling waits forever.
  world.Step();
  EXPECT_FALSE(animation->isPlaying());

  // One frame only: it ends after that frame's time.
  animation->SetNamePrefix("glow_");
  animation->Reset();
  world.Steps(3);
  EXPECT_TRUE(animation->isPlaying());
  world.Step();
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_EQ(sprite->spriteName(), "glow_01");
}

}  // namespace
