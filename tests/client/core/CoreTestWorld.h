#pragma once
#include <cstdlib>
#include <string>

#include "core/BoxPrefabs.h"
#include "core/CoreScenes.h"
#include "core/SoundResource.h"
#include "core/StandInAssets.h"
#include "core/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/test/World.h"
#include "protocol/net/NetManager.h"

// The engine with the built-in resources of the repository, the core scenes, assets, pop-ups
// and windows, and an empty reply queue.
class CoreTestWorld : public eng::test::World {
 public:
  CoreTestWorld() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    eng::Application::SetResourcesPath(std::string(root ? root : "..") + "/resources");
    card_net::NetManager::Reset();
    CoreScenes::Register();
    StandInAssets::RegisterCore();
    BoxPrefabs::Register();
    WindowPrefabs::Register();
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::LoginSceneMusic), 1.0f);
    StandInAssets::RegisterSound(SoundResource::ToString(SoundResource::MainSceneMusic), 1.0f);
  }
  ~CoreTestWorld() { card_net::NetManager::Reset(); }
};
