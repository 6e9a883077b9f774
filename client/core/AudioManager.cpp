/*
 * Plays sounds by name through one shared manager, taken from the scene or created on first need.
 * A registered player is reused; otherwise a coroutine of ResourceManager is started to create
 * one.
 */
#include "core/AudioManager.h"

#include "core/AudioPlayer.h"
#include "core/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

eng::Ref<AudioManager> AudioManager::instance_;

eng::Ref<AudioManager> AudioManager::get_Instance() {
  if (instance_) return instance_;
  instance_ = eng::Object::FindObjectOfType<AudioManager>();
  if (!instance_) instance_ = eng::GameObject::Create(ObjectName)->AddComponent<AudioManager>();
  return instance_;
}

void AudioManager::PlaySound(SoundType type, std::string name, bool loop, float delay, float pitch) {
  eng::Debug::Log("AudioManager: play " + name);
  if (auto player = getAudioPlayer(name)) {
    player->play(loop, delay, pitch);
    return;
  }
  // The type matters only on this path; a player found above is started without it.
  StartCoroutine(ResourceManager::CreateAudioPlayer(std::move(name), loop, delay, pitch, type));
}

void AudioManager::addAudioPlayer(const std::string& name, eng::Ref<AudioPlayer> player) {
  // Registering a name again replaces the earlier player.
  players[name] = std::move(player);
}

eng::Ref<AudioPlayer> AudioManager::getAudioPlayer(const std::string& name) const {
  auto it = players.find(name);
  return it == players.end() ? eng::Ref<AudioPlayer>() : it->second;
}
