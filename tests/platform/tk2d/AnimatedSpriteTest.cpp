/*
 * Checks when animated sprites change frames, fire frame events and complete, and which clips a
 * library accepts. Each test plays clips from a shared library in a test world with steps of 1/32
 * s; recorders on the sprite's delegates log every event with the number of frames since Play.
 * Comparing that log with an expected timeline shows timing, order and missing or surplus events
 * at once. Still sprites and text meshes are covered briefly at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/test/World.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"
#include "tk2d/tk2dTextMesh.h"

namespace {

// (frames since Play, what): "e<frame index>" for frame events, "done" for completion.
using Timeline = std::vector<std::pair<int, std::string>>;

// Ten sprites give the ids 0 to 9, and fx_i has id i. Clip relies on this when it uses the frame
// number as the sprite id.
std::shared_ptr<tk2dSpriteCollectionData> Sheet() {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("fx_" + std::to_string(i));
  return std::make_shared<tk2dSpriteCollectionData>("FxSheet", names);
}

// `frames` frames at `fps`, sprite i of the sheet on frame i, events on the listed frames.
tk2dSpriteAnimationClip Clip(std::string name, int frames, float fps, tk2dSpriteAnimationClip::WrapMode wrap,
                             const std::vector<int>& events, const std::shared_ptr<tk2dSpriteCollectionData>& sheet) {
  tk2dSpriteAnimationClip clip{std::move(name), {}, fps, wrap};
  for (int i = 0; i < frames; ++i) {
    bool flagged = false;
    for (const int e : events) flagged |= e == i;
    clip.frames.push_back({sheet, i, flagged});
  }
  return clip;
}

class AnimatedSpriteTest : public ::testing::Test {
 protected:
  using Wrap = tk2dSpriteAnimationClip::WrapMode;

  AnimatedSpriteTest() : sheet(Sheet()), library(std::make_shared<tk2dSpriteAnimation>("FxLib")) {
    // Half a second: frame i is entered at i/16 s, i.e. after 2i steps of 1/32 s.
    EXPECT_TRUE(library->AddClip(Clip("hit", 8, 16, Wrap::Once, {0, 3, 7}, sheet)));
    // Four frames at 16 per second make a pass of 0.25 s, which is 8 steps.
    EXPECT_TRUE(library->AddClip(Clip("burn", 4, 16, Wrap::Loop, {0}, sheet)));
  }

  // Makes a new object whose sprite has the clip as its default but does not play it yet, and
  // attaches the two recorders to it.
  eng::Ref<tk2dAnimatedSprite> Sprite(const std::string& clip) {
    auto go = eng::GameObject::Create("Effect");
    auto sprite = tk2dAnimatedSprite::AddComponent(go, library, library->GetClipIdByName(clip));
    sprite->animationEventDelegate.Add(
        [](eng::Ref<tk2dAnimatedSprite>, const tk2dSpriteAnimationClip*, const tk2dSpriteAnimationFrame*, int frame) {
          heard.emplace_back(eng::Time::frameCount() - start, "e" + std::to_string(frame));
        });
    sprite->animationCompleteDelegate.Add(
        [](eng::Ref<tk2dAnimatedSprite>, int) { heard.emplace_back(eng::Time::frameCount() - start, "done"); });
    return sprite;
  }
  void Play(const eng::Ref<tk2dAnimatedSprite>& sprite, const std::string& clip) {
    // The log and the starting frame are set before playing, so that entries count from this call
    // and nothing from an earlier sprite is left in.
    heard.clear();
    start = eng::Time::frameCount();
    sprite->Play(clip);
  }

  // These are static so that the recorder lambdas can use them without a capture. They are shared
  // by all sprites and outlive a test, so every playback has to reset them first.
  static inline Timeline heard;
  static inline int start = 0;
  eng::test::World world;
  std::shared_ptr<tk2dSpriteCollectionData> sheet;
  std::shared_ptr<tk2dSpriteAnimation> library;
};

TEST_F(AnimatedSpriteTest, FlaggedFramesAndTheEndFallOnKnownFrames) {
  struct Case {
    const char* name;
    float speed;
    int pauseAfter;  // frames before a pause of ten frames; 0 = none
    Timeline expected;
  };
  // An event fires on the first step that reaches its frame. At speed 3 a step is worth 1.5
  // frames: step 2 reaches 3.0 (e3), step 4 only 6.0, step 5 reaches 7.5 (e7), and step 6 passes
  // the end at 8. The pause holds steps 4 to 13, so whatever follows comes 10 later than at speed
  // 1.
  const std::vector<Case> cases = {
      {"speed 1", 1.0f, 0, {{1, "e0"}, {6, "e3"}, {14, "e7"}, {16, "done"}}},
      {"speed 3", 3.0f, 0, {{1, "e0"}, {2, "e3"}, {5, "e7"}, {6, "done"}}},
      {"paused", 1.0f, 3, {{1, "e0"}, {16, "e3"}, {24, "e7"}, {26, "done"}}},
  };
  for (const auto& c : cases) {
    auto sprite = Sprite("hit");
    Play(sprite, "hit");
    EXPECT_EQ(sprite->CurrentSpriteName(), "fx_0") << "frame 0 shows at once";
    // Forty steps outlast the slowest case, which ends at 26, so a surplus event or a second
    // completion would show up.
    for (int frame = 1; frame <= 40; ++frame) {
      const bool paused = c.pauseAfter > 0 && frame > c.pauseAfter && frame <= c.pauseAfter + 10;
      eng::Time::SetTimeScale(paused ? 0.0f : c.speed);
      world.Step();
    }
    EXPECT_EQ(heard, c.expected) << c.name;
    EXPECT_FALSE(sprite->Playing());
    EXPECT_EQ(sprite->CurrentSpriteName(), "fx_7") << "the last frame stays";
  }
}

TEST_F(AnimatedSpriteTest, ShownSpriteFollowsTheFrames) {
  auto sprite = Sprite("hit");
  Play(sprite, "hit");
  // Five steps are 2.5 frames, still sprite 2; the sixth reaches frame 3 exactly.
  world.Steps(5);
  EXPECT_EQ(sprite->CurrentSpriteName(), "fx_2");
  world.Step();
  EXPECT_EQ(sprite->CurrentSpriteName(), "fx_3");
  EXPECT_EQ(sprite->CurrentClip()->name, "hit");
  EXPECT_EQ(sprite->Library(), library);
}

TEST_F(AnimatedSpriteTest, OneLongFrameEntersEveryJumpedFrameInOrder) {
  auto sprite = Sprite("hit");
  Play(sprite, "hit");
  // The step is four times as long as the clip, so jumping straight to the last frame would lose
  // e0 and e3.
  world.Step(2.0f);
  EXPECT_EQ(heard, (Timeline{{1, "e0"}, {1, "e3"}, {1, "e7"}, {1, "done"}}));
}

TEST_F(AnimatedSpriteTest, StopDestroyAndAnInactiveObjectEndOrHoldTheClip) {
  auto stopped = Sprite("hit");
  Play(stopped, "hit");
  world.Steps(2);
  stopped->Stop();
  world.Steps(30);
  EXPECT_EQ(heard, (Timeline{{1, "e0"}})) << "no completion after Stop";

  auto destroyed = Sprite("hit");
  Play(destroyed, "hit");
  world.Steps(2);
  eng::Object::Destroy(destroyed->gameObject());
  world.Steps(30);
  EXPECT_EQ(heard, (Timeline{{1, "e0"}}));

  auto hidden = Sprite("hit");
  Play(hidden, "hit");
  world.Steps(3);
  hidden->gameObject()->SetActive(false);
  // The clip stands still while the object is inactive, but the engine's frame count goes on.
  // Event 3, due at 6, is therefore logged at 16.
  world.Steps(10);
  hidden->gameObject()->SetActive(true);
  world.Steps(30);
  EXPECT_EQ(heard, (Timeline{{1, "e0"}, {16, "e3"}, {24, "e7"}, {26, "done"}}));
}

TEST_F(AnimatedSpriteTest, AHandlerMayStopAndDestroyItsSprite) {
  auto sprite = Sprite("hit");
  sprite->animationEventDelegate.Add([](eng::Ref<tk2dAnimatedSprite> s, const tk2dSpriteAnimationClip* clip,
                                        const tk2dSpriteAnimationFrame*, int frame) {
    if (frame != 3) return;
    EXPECT_EQ(clip->frames.size(), 8u);
    // Stopping here has to break off the walk through the jumped frames, since the same long step
    // would otherwise go on to frame 7 and the completion.
    s->Stop();
    eng::Object::Destroy(s->gameObject());
  });
  auto go = sprite->gameObject();
  Play(sprite, "hit");
  world.Step(2.0f);
  EXPECT_EQ(heard, (Timeline{{1, "e0"}, {1, "e3"}})) << "frame 7 and the completion never come";
  world.Step();
  // The reference turns false once its object is destroyed.
  EXPECT_FALSE(go);

  // A completion handler that destroys the sprite is fine as well.
  auto other = Sprite("hit");
  other->animationCompleteDelegate.Add(
      [](eng::Ref<tk2dAnimatedSprite> s, int) { eng::Object::Destroy(s->gameObject()); });
  auto otherGo = other->gameObject();
  Play(other, "hit");
  // One step more than the completion at 16, so that the destruction has taken effect before the
  // reference is checked.
  world.Steps(17);
  EXPECT_EQ(heard.back(), (std::pair<int, std::string>{16, "done"}));
  EXPECT_FALSE(otherGo);
}

TEST_F(AnimatedSpriteTest, ALoopFiresOnEveryPassAndNeverCompletes) {
  auto sprite = Sprite("burn");
  Play(sprite, "burn");
  world.Steps(24);
  // The first entry comes with the first update after Play, the others each time the clip wraps,
  // every 8 steps.
  EXPECT_EQ(heard, (Timeline{{1, "e0"}, {8, "e0"}, {16, "e0"}, {24, "e0"}}));
  world.Steps(300);
  EXPECT_TRUE(sprite->Playing());
  for (const auto& h : heard) EXPECT_NE(h.second, "done");
}

TEST_F(AnimatedSpriteTest, PlayingTheDefaultClipAndUnknownNames) {
  auto sprite = Sprite("burn");
  EXPECT_EQ(sprite->CurrentSpriteName(), "fx_0") << "AddComponent shows the clip's first frame";
  EXPECT_FALSE(sprite->Playing()) << "and does not play it";
  heard.clear();
  start = eng::Time::frameCount();
  sprite->Play();
  EXPECT_TRUE(sprite->IsPlaying("burn"));

  // The expected error has to be announced before the call that logs it.
  world.ExpectLog(eng::LogType::Error, "sprite clip 'absent' is not in library 'FxLib'");
  sprite->Stop();
  sprite->Play("absent");
  EXPECT_FALSE(sprite->Playing());
  EXPECT_EQ(library->GetClipIdByName("absent"), -1);
  // The library holds two clips, so id 7 is out of range and gives null.
  EXPECT_EQ(library->GetClipById(7), nullptr);
}

TEST_F(AnimatedSpriteTest, ClipsThatCannotPlayAreRefused) {
  struct Case {
    const char* why;
    tk2dSpriteAnimationClip clip;
  };
  // Each case breaks a single rule and keeps the others. Sprite id 10 is one past the sheet's
  // last, and the final clip takes the name of one the fixture has added.
  const std::vector<Case> cases = {
      {"it has no frames", {"empty", {}, 10, Wrap::Once}},
      {"its fps is not above 0", Clip("still", 3, 0, Wrap::Once, {}, sheet)},
      {"its fps is not above 0", Clip("back", 3, -5, Wrap::Once, {}, sheet)},
      {"a frame names no sprite", {"lost", {{sheet, 10, false}}, 10, Wrap::Once}},
      {"the library has a clip of that name", Clip("hit", 3, 10, Wrap::Once, {}, sheet)},
  };
  for (const auto& c : cases) {
    world.ExpectLog(eng::LogType::Error, c.why);
    EXPECT_FALSE(library->AddClip(c.clip)) << c.why;
  }
  // Only the fixture's two clips remain: a refused clip leaves nothing behind.
  EXPECT_EQ(library->clipCount(), 2);
}

TEST_F(AnimatedSpriteTest, StillSpritesFlipAndTextMeshesShowCommittedText) {
  auto go = eng::GameObject::Create("Road");
  auto sprite = tk2dSprite::AddComponent(go, sheet, sheet->GetSpriteIdByName("fx_4"));
  EXPECT_EQ(sprite->CurrentSpriteName(), "fx_4");
  sprite->FlipY();
  EXPECT_EQ(sprite->scale.y, -1.0f);
  EXPECT_EQ(sheet->GetSpriteIdByName("absent"), -1);

  auto mesh = go->AddComponent<tk2dTextMesh>();
  // Assigning the text does not show it yet; the mesh takes it over on Commit.
  mesh->text = "-120";
  EXPECT_EQ(mesh->shownText(), "");
  mesh->Commit();
  EXPECT_EQ(mesh->shownText(), "-120");
}

}  // namespace
