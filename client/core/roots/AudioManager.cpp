/*
 * Starts, pauses and stops sounds by name under two on/off switches. The Play overloads only fill
 * in defaults; PlaySound does the work, using a registered player or starting a ResourceManager
 * coroutine to make one. Awake has to run first, since it reads the switches from PlayerPrefs and
 * both refuse playback until then. OnDisable unloads the players' bundles and empties the map.
 */
#include "core/roots/AudioManager.h"

#include <utility>

#include "core/AssetBundleManager.h"
#include "core/roots/AudioPlayer.h"
#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"

using eng::Debug;
using eng::PlayerPrefs;

eng::Ref<AudioManager> AudioManager::instance_;
bool AudioManager::allowMusic = false;
bool AudioManager::allowSound = false;

namespace {
// The constant exists for its initializer, which registers the hook during static initialization.
// The hook puts the switches back to their values from before Awake.
const bool kAudioReset = [] {
  eng::OnReset([] {
    AudioManager::allowMusic = false;
    AudioManager::allowSound = false;
  });
  return true;
}();
}  // namespace

eng::Ref<AudioManager> AudioManager::get_Instance() {
  if (instance_) return instance_;
  instance_ = eng::Object::FindObjectOfType<AudioManager>();
  if (!instance_) instance_ = eng::GameObject::Create(ObjectName)->AddComponent<AudioManager>();
  return instance_;
}

void AudioManager::Awake() {
  players.clear();
  // A missing key is stored as 1, so music and effects are on at the first start. Afterwards
  // exactly 1 means on; a stored 0 or 2 reads as off.
  if (!PlayerPrefs::HasKey(musicKey)) PlayerPrefs::SetInt(musicKey, 1);
  if (!PlayerPrefs::HasKey(soundKey)) PlayerPrefs::SetInt(soundKey, 1);
  allowMusic = PlayerPrefs::GetInt(musicKey) == 1;
  allowSound = PlayerPrefs::GetInt(soundKey) == 1;
}

void AudioManager::OnDisable() {
  // The url and version are held by the players, so the bundles are unloaded before the map is
  // cleared. Entries whose player is gone are skipped, as nothing can be read from them.
  for (const auto& [name, player] : players)
    if (player) AssetBundleManager::Unload(player->url, player->version, true);
  players.clear();
}

void AudioManager::PlayBackgroundMusic(const std::string& name) { PlaySound(Music, name, true, 0.0f, 1.0f); }
void AudioManager::PlayBackgroundMusic(const std::string& name, bool loop) { PlaySound(Music, name, loop, 0.0f, 1.0f); }
void AudioManager::PlayBackgroundMusic(const std::string& name, bool loop, float delay) {
  PlaySound(Music, name, loop, delay, 1.0f);
}
void AudioManager::PlayEffectSound(const std::string& name) { PlaySound(Effect, name, false, 0.0f, 1.0f); }
// The type of the second argument picks the overload: 1.5f is a pitch and true is the loop flag. A
// plain 1 or 1.5 converts equally well to both and does not compile.
void AudioManager::PlayEffectSound(const std::string& name, float pitch) {
  PlaySound(Effect, name, false, 0.0f, pitch);
}
void AudioManager::PlayEffectSound(const std::string& name, bool loop) { PlaySound(Effect, name, loop, 0.0f, 1.0f); }
void AudioManager::PlayEffectSound(const std::string& name, bool loop, float delay) {
  PlaySound(Effect, name, loop, delay, 1.0f);
}
void AudioManager::PlayEffectSound(const std::string& name, bool loop, float delay, float pitch) {
  PlaySound(Effect, name, loop, delay, pitch);
}

void AudioManager::PlaySound(SoundType type, std::string name, bool loop, float delay, float pitch) {
  Debug::Log("AudioManager: play " + name);
  // A refused request is dropped, not queued: the current track is left alone, and switching the
  // type on later does not start the refused sound.
  if ((type == Music && !allowMusic) || (type == Effect && !allowSound)) return;
  if (type == Music) {
    // Stopping first is what makes a second request for the playing track restart it.
    auto current = getAudioPlayer(currentMusic);
    if (current && current->isPlaying()) StopSound(currentMusic);
  }
  if (auto player = getAudioPlayer(name)) {
    player->play(loop, delay, pitch);
    // The name is recorded only once a player exists; a track that must still be loaded leaves the
    // previous name in place here.
    if (type == Music) currentMusic = name;
    return;
  }
  StartCoroutine(ResourceManager::CreateAudioPlayer(std::move(name), loop, delay, pitch, type));
}

void AudioManager::PauseSound(const std::string& name) {
  if (auto player = getAudioPlayer(name)) player->pause();
}

void AudioManager::StopSound(const std::string& name) {
  Debug::Log("AudioManager: stop " + name);
  if (auto player = getAudioPlayer(name)) player->stop();
}

void AudioManager::addAudioPlayer(const std::string& name, eng::Ref<AudioPlayer> player) {
  players[name] = std::move(player);
}

eng::Ref<AudioPlayer> AudioManager::getAudioPlayer(const std::string& name) const {
  auto it = players.find(name);
  // An entry with a dead player counts as missing, so PlaySound loads the sound again and
  // addAudioPlayer overwrites the entry.
  if (it == players.end() || !it->second) return {};
  return it->second;
}

void AudioManager::setAllowMusic(bool on) {
  allowMusic = on;
  PlayerPrefs::SetInt(musicKey, on ? 1 : 0);
  // Switching on starts nothing by itself; a screen has to ask for its music again.
  if (!on) stopAllMusic();
}

void AudioManager::setAllowSound(bool on) {
  allowSound = on;
  PlayerPrefs::SetInt(soundKey, on ? 1 : 0);
  // Turning effects off silences looping effects too; turning them on leaves players alone.
  if (!on) stopAllEffect();
}

void AudioManager::stopAllMusic() { StopAllOfType(Music); }
void AudioManager::stopAllEffect() { StopAllOfType(Effect); }

void AudioManager::StopAllOfType(SoundType type) {
  // Both types share one map, so the player's own soundType decides. It defaults to Effect, so a
  // player whose type was not set stops with the effects.
  for (const auto& [name, player] : players)
    if (player && player->soundType == type) player->stop();
}
