#pragma once

#include <functional>

namespace card_net {

// Holds the callback and the waiting-box choice of the latest request. Main thread only.
class UIListener {
 public:
  using OnReceive = std::function<void(bool)>;

  static UIListener& Instance();

  // Removes the waiting box this listener showed, then runs the callback with whether the reply
  // was applied: a refusal is heard as false. The callback stays set.
  void OnReceiveMsg(bool handled);

  OnReceive callback;
  bool waiting = false;
};

}  // namespace card_net
