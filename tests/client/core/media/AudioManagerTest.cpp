/*
 * Checks the sound manager: its stored music and effect switches, the rules for starting, stopping
 * and restarting sounds, and the button component that plays through it. Most tests register ready
 * players with AddPlayer, which skips loading, then make requests by name and read the result from
 * the players or from the engine's log of started clips. The manager reads its switches from the
 * preference store when its instance is first fetched, so stored values have to be set before the
 * first Audio() call. Fresh replaces the whole world when one test needs several clean starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CoreTestWorld.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/AudioPlayer.h"
#include "core/roots/MoskButtonSound.h"
#include "core/roots/StandInAssets.h"
#include "engine/AudioClip.h"
#include "engine/AudioLog.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Transform.h"

namespace {

using eng::AudioLog;
using eng::PlayerPrefs;
using eng::Ref;

class AudioManagerTest : public ::testing::Test {
 protected:
  static Ref<AudioManager> Audio() { return AudioManager::get_Instance(); }

  // A player of a two-second clip, registered as the loader would leave it.
  static Ref<AudioPlayer> AddPlayer(const std::string& name, AudioManager::SoundType type, float length = 2.0f) {
    // One name serves as object, clip and registration name, so a log entry can be matched to the
    // request that caused it.
    auto go = eng::GameObject::Create(name);
    go->transform()->SetParent(Audio()->transform());
    auto source = go->AddComponent<eng::AudioSource>();
    source->clip = std::make_shared<eng::AudioClip>(name, length);
    auto player = go->AddComponent<AudioPlayer>();
    player->soundType = type;
    Audio()->addAudioPlayer(name, player);
    return player;
  }
  static Ref<eng::AudioSource> SourceOf(const Ref<AudioPlayer>& p) { return p->GetComponent<eng::AudioSource>(); }
  // Counts the log entries of a clip, which tells a restart from a sound that simply went on
  // playing.
  static size_t Starts(const std::string& clip) {
    size_t n = 0;
    for (const auto& e : AudioLog::Entries()) n += e.clip == clip;
    return n;
  }

  // A clean engine and an empty store, as on a fresh installation.
  void Fresh() {
    // The old world is torn down completely before the next is built, so the two never exist
    // together.
    world_.reset();
    world_.emplace();
  }
  CoreTestWorld& world() { return *world_; }

 private:
  // Held in an optional so that Fresh can replace it in the middle of a test; in_place builds the
  // first one along with the fixture.
  std::optional<CoreTestWorld> world_{std::in_place};
};

TEST_F(AudioManagerTest, SwitchesComeFromTheStoreAndAFreshStoreGetsBothOn) {
  struct Case {
    const char* label;
    std::function<void()> prepare;
    bool music, sound;
  };
  // Only a stored 1 means on: both 0 and 2 read as off, while an absent key reads as on.
  const Case cases[] = {
      {"fresh store", [] {}, true, true},
      {"both stored on",
       [] {
         PlayerPrefs::SetInt(AudioManager::MusicSettingKey, 1);
         PlayerPrefs::SetInt(AudioManager::SoundSettingKey, 1);
       },
       true, true},
      {"music stored off", [] { PlayerPrefs::SetInt(AudioManager::MusicSettingKey, 0); }, false, true},
      {"sound stored 2 counts as off", [] { PlayerPrefs::SetInt(AudioManager::SoundSettingKey, 2); }, true, false},
  };
  for (const auto& c : cases) {
    Fresh();
    // Has to come before Audio(), since the switches are read when the manager comes into being.
    c.prepare();
    auto audio = Audio();
    EXPECT_EQ(audio->isAllowMusic(), c.music) << c.label;
    EXPECT_EQ(audio->isAllowSound(), c.sound) << c.label;
    // Reading an absent switch also writes its default, so both keys exist even in the cases that
    // stored only one.
    EXPECT_TRUE(PlayerPrefs::HasKey(AudioManager::MusicSettingKey)) << c.label;
    EXPECT_TRUE(PlayerPrefs::HasKey(AudioManager::SoundSettingKey)) << c.label;
  }
  Fresh();
  // Called only for its effect of writing the defaults to the empty store.
  Audio();
  // The fallback of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1), 1);
}

TEST_F(AudioManagerTest, EachPlayingOverloadPassesItsTypeLoopDelayAndPitch) {
  struct Case {
    const char* label;
    AudioManager::SoundType type;
    std::function<void(AudioManager&, const std::string&)> call;
    bool loop;
    float delay, pitch;
  };
  // For effects, a float as second argument is the pitch and a bool is the loop flag, with the
  // delay third and the pitch fourth. Music loops unless told otherwise, while effects play once.
  const Case cases[] = {
      {"music", AudioManager::Music, [](AudioManager& a, const std::string& n) { a.PlayBackgroundMusic(n); }, true, 0,
       1},
      {"music once", AudioManager::Music,
       [](AudioManager& a, const std::string& n) { a.PlayBackgroundMusic(n, false); }, false, 0, 1},
      {"music delayed", AudioManager::Music,
       [](AudioManager& a, const std::string& n) { a.PlayBackgroundMusic(n, true, 0.5f); }, true, 0.5f, 1},
      {"effect", AudioManager::Effect, [](AudioManager& a, const std::string& n) { a.PlayEffectSound(n); }, false, 0,
       1},
      {"effect pitched", AudioManager::Effect,
       [](AudioManager& a, const std::string& n) { a.PlayEffectSound(n, 3.0f); }, false, 0, 3},
      {"effect looping", AudioManager::Effect,
       [](AudioManager& a, const std::string& n) { a.PlayEffectSound(n, true); }, true, 0, 1},
      {"effect delayed", AudioManager::Effect,
       [](AudioManager& a, const std::string& n) { a.PlayEffectSound(n, false, 0.25f); }, false, 0.25f, 1},
      {"effect full", AudioManager::Effect,
       [](AudioManager& a, const std::string& n) { a.PlayEffectSound(n, true, 0.25f, 2.0f); }, true, 0.25f, 2},
  };
  for (const auto& c : cases) {
    AddPlayer(c.label, c.type);
    c.call(*Audio(), c.label);
    ASSERT_FALSE(AudioLog::Entries().empty()) << c.label;
    // The newest entry is taken to belong to this call, and the clip check below confirms it.
    const auto& e = AudioLog::Entries().back();
    EXPECT_EQ(e.clip, c.label);
    EXPECT_EQ(e.loop, c.loop) << c.label;
    EXPECT_FLOAT_EQ(e.delay, c.delay) << c.label;
    EXPECT_FLOAT_EQ(e.pitch, c.pitch) << c.label;
  }
  // The last music case sets this name, and the effect cases that follow must leave it alone.
  EXPECT_EQ(Audio()->currentMusic, "music delayed");
}

TEST_F(AudioManagerTest, AskingAgainForThePlayingMusicRestartsIt) {
  // Ten seconds long, so the track is still playing when it is asked for again after one second.
  auto music = AddPlayer("theme", AudioManager::Music, 10.0f);
  Audio()->PlayBackgroundMusic("theme");
  world().RunFor(1.0f);
  // Makes sure the track has moved on, otherwise the zero position checked below would not prove a
  // restart.
  ASSERT_GT(SourceOf(music)->time(), 0.5f);
  Audio()->PlayBackgroundMusic("theme");
  EXPECT_EQ(Starts("theme"), 2u);
  EXPECT_FLOAT_EQ(SourceOf(music)->time(), 0.0f);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, NewMusicStopsTheOldTrack) {
  auto first = AddPlayer("login", AudioManager::Music);
  auto second = AddPlayer("main", AudioManager::Music);
  Audio()->PlayBackgroundMusic("login");
  Audio()->PlayBackgroundMusic("main");
  // Only one music track plays at a time, so starting the second has to stop the first.
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(Audio()->currentMusic, "main");
}

TEST_F(AudioManagerTest, AnEffectStillPlayingIsNotRestartedButPlaysAgainOnceDone) {
  auto hit = AddPlayer("hit", AudioManager::Effect, 0.5f);
  Audio()->PlayEffectSound("hit");
  // The half-second effect is still running after these few frames, so the next request must be
  // ignored.
  world().Steps(4);
  Audio()->PlayEffectSound("hit");
  EXPECT_EQ(Starts("hit"), 1u);
  world().RunFor(1.0f);
  // The refusal depends on the player still playing, so the effect has to be over before the
  // second start can count.
  ASSERT_FALSE(hit->isPlaying());
  Audio()->PlayEffectSound("hit");
  EXPECT_EQ(Starts("hit"), 2u);
}

TEST_F(AudioManagerTest, MusicOffStopsTheTrackRefusesNewMusicAndOnDoesNotRestartIt) {
  auto music = AddPlayer("theme", AudioManager::Music);
  auto other = AddPlayer("other", AudioManager::Music);
  auto effect = AddPlayer("loop", AudioManager::Effect);
  Audio()->PlayBackgroundMusic("theme");
  // A looping effect that must survive the music switch, showing that the two switches act
  // separately.
  Audio()->PlayEffectSound("loop", true);

  Audio()->setAllowMusic(false);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1), 0);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(effect->isPlaying());
  Audio()->PlayBackgroundMusic("other");
  EXPECT_FALSE(other->isPlaying());
  // The refused request must not replace the remembered track name.
  EXPECT_EQ(Audio()->currentMusic, "theme");

  Audio()->setAllowMusic(true);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1), 1);
  EXPECT_FALSE(music->isPlaying());
  // Switching music back on only permits new requests. The start count stays at 1, so the old
  // track was not resumed.
  EXPECT_EQ(Starts("theme"), 1u);
}

TEST_F(AudioManagerTest, EffectsOffStopsEveryEffectPlayerAndOnStopsNone) {
  auto march = AddPlayer("march", AudioManager::Effect);
  auto banner = AddPlayer("banner", AudioManager::Effect);
  auto music = AddPlayer("theme", AudioManager::Music);
  Audio()->PlayEffectSound("march", true);
  Audio()->PlayEffectSound("banner");
  Audio()->PlayBackgroundMusic("theme");

  // Stops both the looping and the one-shot effect but leaves the music, and also blocks new
  // effect requests.
  Audio()->setAllowSound(false);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1), 0);
  EXPECT_FALSE(march->isPlaying());
  EXPECT_FALSE(banner->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  Audio()->PlayEffectSound("banner");
  EXPECT_FALSE(banner->isPlaying());

  Audio()->setAllowSound(true);
  Audio()->PlayEffectSound("march", true);
  // Setting the switch on again while an effect loops must not stop that effect, because only
  // switching off stops players.
  Audio()->setAllowSound(true);
  EXPECT_TRUE(march->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, PauseAndStopActOnlyOnAPlayingRegisteredPlayer) {
  auto effect = AddPlayer("fx", AudioManager::Effect);
  // A name with no registered player is passed first, and both calls have to return without doing
  // anything.
  Audio()->PauseSound("none");
  Audio()->StopSound("none");
  Audio()->PlayEffectSound("fx");
  Audio()->PauseSound("fx");
  EXPECT_FALSE(effect->isPlaying());
  // A paused player starts again from the beginning when asked.
  Audio()->PlayEffectSound("fx");
  // A paused player counts as not playing, so the rule against restarting a running effect does
  // not hold it back.
  EXPECT_TRUE(effect->isPlaying());
  Audio()->StopSound("fx");
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(Audio()->getAudioPlayer("none"), nullptr);
}

TEST_F(AudioManagerTest, APlayerWithoutClipOrSourcePlaysNothing) {
  auto noClip = AddPlayer("silent", AudioManager::Effect);
  // This player has a source without a clip, while the bare one below has no source at all. Both
  // must be refused before anything reaches the log.
  SourceOf(noClip)->clip.reset();
  auto bare = eng::GameObject::Create("bare")->AddComponent<AudioPlayer>();
  Audio()->addAudioPlayer("bare", bare);
  Audio()->PlayEffectSound("silent");
  Audio()->PlayEffectSound("bare");
  EXPECT_TRUE(AudioLog::Entries().empty());
  EXPECT_FALSE(bare->isPlaying());
}

TEST_F(AudioManagerTest, TheFirstRequestPlaysOnceLoadedAndTheSceneEndForgetsPlayersButNotSwitches) {
  StandInAssets::RegisterSound("fx", 0.25f);
  // The pitch is given with the request that starts the loading, so it has to be kept until the
  // clip arrives and plays.
  Audio()->PlayEffectSound("fx", 2.0f);
  EXPECT_TRUE(AudioLog::Entries().empty()) << "the first request only starts the loading";
  world().RunUntil([] { return !AudioLog::Entries().empty(); }, 10);
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().pitch, 2.0f);
  Audio()->setAllowMusic(false);

  // Destroying the manager's object stands for the end of a scene, and the step lets the
  // destruction take effect.
  eng::Object::Destroy(Audio()->gameObject());
  world().Step();
  // Audio() now returns a new manager. Its player list starts empty, but it reads the switches
  // from the store, where music was saved as off.
  EXPECT_TRUE(Audio()->players.empty());
  EXPECT_FALSE(Audio()->isAllowMusic());
  EXPECT_TRUE(Audio()->isAllowSound());
}

TEST_F(AudioManagerTest, ButtonSoundPlaysOnlyForItsTriggerWhileEnabled) {
  // The effect a button plays when its soundName is left alone.
  const std::string effect = SoundResource::ToString(SoundResource::ButtonClick);
  struct Case {
    int32_t trigger;
    const char* message;
    eng::MsgArg arg;
  };
  // Hover and press each have two triggers, told apart by the argument: 1 and 3 react to true, 2
  // and 4 to false.
  const Case playing[] = {
      {0, "OnClick", {}}, {1, "OnHover", true}, {2, "OnHover", false}, {3, "OnPress", true}, {4, "OnPress", false}};
  for (const auto& c : playing) {
    for (const auto& other : playing) {
      // A new world for each of the 25 pairs, so a sound started by one pair cannot be seen by the
      // next.
      Fresh();
      auto player = AddPlayer(effect, AudioManager::Effect);
      auto button = eng::GameObject::Create("Button")->AddComponent<MoskButtonSound>();
      button->trigger = c.trigger;
      button->gameObject()->SendMessage(other.message, other.arg);
      // Compares addresses, which works because both loops take references into the same array.
      const bool same = &c == &other;
      EXPECT_EQ(player->isPlaying(), same) << "trigger " << c.trigger << " got " << other.message;
    }
  }
  Fresh();
  auto player = AddPlayer("custom", AudioManager::Effect);
  auto button = eng::GameObject::Create("Button")->AddComponent<MoskButtonSound>();
  button->soundName = "custom";
  // A disabled button must ignore the click. Enabling it and sending the same message again shows
  // that nothing else was holding the sound back.
  button->SetEnabled(false);
  button->gameObject()->SendMessage("OnClick");
  EXPECT_FALSE(player->isPlaying());
  button->SetEnabled(true);
  button->gameObject()->SendMessage("OnClick");
  EXPECT_TRUE(player->isPlaying());
}

}  // namespace
