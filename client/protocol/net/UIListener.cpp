#include "protocol/net/UIListener.h"

#include "core/roots/BoxManager.h"

namespace card_net {

UIListener& UIListener::Instance() {
  static UIListener listener;
  return listener;
}

void UIListener::OnReceiveMsg(bool handled) {
  if (waiting) {
    BoxManager::removeMessage();
    waiting = false;
  }
  if (callback) {
    // A copy: the callback may send a new request, which replaces the listener's callback.
    OnReceive run = callback;
    run(handled);
  }
}

}  // namespace card_net
