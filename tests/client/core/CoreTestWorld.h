#pragma once
#include <cstdlib>
#include <string>

#include "ClientWorld.h"
#include "core/SoundResource.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Application.h"
#include "protocol/net/NetManager.h"

// The client test world with the core scenes, the two scene musics and an empty reply queue.
class CoreTestWorld : public ClientWorld {
 public:
  CoreTestWorld() {
    card_net::NetManager::Reset();
    CoreScenes::Register();
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::LoginSceneMusic), 1.0f);
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::MainSceneMusic), 1.0f);
  }
  ~CoreTestWorld() { card_net::NetManager::Reset(); }
};
