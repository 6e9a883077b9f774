#pragma once
#include "ALSystemLib/ALSystem.h"
#include "ALSystemLib/UIDeviceHelper.h"

// Watches the network's reachability and reports each change (also one that leaves the state
// as it was) to the system listener as (previous state, new state); the recorded state follows
// every change. One shared instance for the process. Main thread only.
class NetworkListener : public UIDeviceHelper::ReachabilityWatcher {
 public:
  static NetworkListener& sharedNetworkListener();

  // The state now: 0 no network, 1 Wi-Fi, 2 mobile.
  static int ComputeState();

  // Stores the listener (not owned), records the state and watches reachability.
  void addNetworkWatcher(ALSystem::ALSystemListener* listener);
  // Clears the listener; the watch stays, and changes without a listener are dropped.
  void removeNetworkWatcher(ALSystem::ALSystemListener* listener);
  void reachabilityChanged() override;

  int currentNetState() const { return currentNetState_; }
  void setCurrentNetState(int state) { currentNetState_ = state; }
  ALSystem::ALSystemListener* networkDelegate() const { return networkDelegate_; }
  void setNetworkDelegate(ALSystem::ALSystemListener* listener) { networkDelegate_ = listener; }

 private:
  NetworkListener() = default;

  int currentNetState_ = ALSystem::kNetworkNone;
  ALSystem::ALSystemListener* networkDelegate_ = nullptr;
};
