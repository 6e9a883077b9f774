#pragma once
#include "engine/GameObject.h"

// The gift-code window's shared state and its opener.
class GiftWindow {
 public:
  // Whether the last gift-code reply carried bag or base data.
  static bool rewardReceived;

  // Opens the gift-code window over the given window object. The window is not built in this
  // client yet: the call opens nothing and logs a warning saying so.
  static void OpenWindow(eng::Ref<eng::GameObject> parent);
};
