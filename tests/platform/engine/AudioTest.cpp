/*
 * Plays a one-second clip in a world stepped by 1/32 s, checking isPlaying at the frames around
 * its end and the entries that AudioLog keeps of each accepted play.
 */
#include <gtest/gtest.h>

#include "engine/AudioLog.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/test/World.h"

namespace {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    source = eng::GameObject::Create("Sound")->AddComponent<eng::AudioSource>();
    // One second is 32 frames at pitch 1 and 16 at pitch 2.
    source->clip = std::make_shared<eng::AudioClip>("hit", 1.0f);
  }
  eng::test::World world;
  eng::Ref<eng::AudioSource> source;
};

TEST_F(AudioTest, PlaysForTheClipLengthOverThePitchInRealTime) {
  source->pitch = 2.0f;
  eng::Time::SetTimeScale(0.0f);  // a paused battle does not hold the sound
  source->Play();
  world.Steps(15);  // 15/32 s of real time, the clip needs 16/32
  EXPECT_TRUE(source->isPlaying());
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(eng::AudioLog::Entries().size(), 1u);
  EXPECT_EQ(eng::AudioLog::Entries()[0].clip, "hit");
  EXPECT_EQ(eng::AudioLog::Entries()[0].pitch, 2.0f);
}

TEST_F(AudioTest, DelayLoopPauseAndStop) {
  source->PlayDelayed(0.5f);
  // A source waiting out its delay already counts as playing.
  EXPECT_TRUE(source->isPlaying());
  world.Steps(16 + 31);  // the delay, then all but the last 1/32 s of the clip
  EXPECT_TRUE(source->isPlaying());
  world.Step();
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  // More than three lengths of the clip, so only looping can keep it playing.
  world.Steps(100);
  EXPECT_TRUE(source->isPlaying());
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // The delayed play and both calls of Play are logged; playing again after Pause makes an entry
  // of its own.
  EXPECT_EQ(eng::AudioLog::Entries().size(), 3u);
  EXPECT_EQ(eng::AudioLog::Entries()[0].delay, 0.5f);
  EXPECT_TRUE(eng::AudioLog::Entries()[1].loop);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrOnADisabledSource) {
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->clip.reset();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // A refused play leaves no entry, only a warning: one for the disabled source and one for the
  // missing clip.
  EXPECT_TRUE(eng::AudioLog::Entries().empty());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "audio source"), 2u);
}

}  // namespace
