/*
 * The constructor registers the media prefabs, then adds the main camera.
 */
#include "CoreUiWorld.h"

#include "core/roots/MediaPrefabs.h"

CoreUiWorld::CoreUiWorld() {
  MediaPrefabs::Register();
  AddMainCamera();
}
