#pragma once
#include "ClientWorld.h"

// The client test world with the media prefabs and a main camera. Tables written with
// WriteTable go where the updater delivers them, overriding the sample copy.
class CoreUiWorld : public ClientWorld {
 public:
  CoreUiWorld();
};
