#include "CoreUiWorld.h"

#include "core/MediaPrefabs.h"

CoreUiWorld::CoreUiWorld() {
  MediaPrefabs::Register();
  AddMainCamera();
}
