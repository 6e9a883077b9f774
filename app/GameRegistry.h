#pragma once

// Every scene, prefab and stand-in asset the client runs with, registered with the engine once
// it is reset; the client executable and the tests that run the whole game share the list.
class GameRegistry {
 public:
  static void Register();
};
