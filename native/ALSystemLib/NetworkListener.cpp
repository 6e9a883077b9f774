/*
 * Turns reachability callbacks into state changes for a single listener. Each callback works the
 * state out afresh through UIDeviceHelper, so its own flags are not needed here.
 */
#include "ALSystemLib/NetworkListener.h"

NetworkListener& NetworkListener::sharedNetworkListener() {
  static NetworkListener* s_pNetworkListener = new NetworkListener();
  return *s_pNetworkListener;
}

int NetworkListener::ComputeState() {
  if (!UIDeviceHelper::networkAvailable()) return ALSystem::kNetworkNone;
  return UIDeviceHelper::activeWLAN() ? ALSystem::kNetworkWifi : ALSystem::kNetworkMobile;
}

void NetworkListener::addNetworkWatcher(ALSystem::ALSystemListener* listener) {
  networkDelegate_ = listener;
  // Recorded before the watch starts, so the first change reports a real previous state.
  currentNetState_ = ComputeState();
  UIDeviceHelper::scheduleReachabilityWatcher(this);
}

void NetworkListener::removeNetworkWatcher(ALSystem::ALSystemListener*) { networkDelegate_ = nullptr; }

void NetworkListener::reachabilityChanged() {
  const int previous = currentNetState_;
  const int now = ComputeState();
  // Kept up to date so that the next change reports from the state the listener last heard.
  currentNetState_ = now;
  if (networkDelegate_) networkDelegate_->onNetworkStateChanged(previous, now);
}
