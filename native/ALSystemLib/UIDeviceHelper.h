#pragma once
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>
#include <string>

// The device's network facts the platform library needs: reachability of the link-local
// network, the Wi-Fi address, host names and addresses, host reachability and the hardware
// address. Main thread only; failures give false or none and a line on standard output (or
// "resolv" on standard error for a name that does not resolve).
class UIDeviceHelper {
 public:
  // Told of every reachability change of the link-local network.
  class ReachabilityWatcher {
   public:
    virtual void reachabilityChanged() = 0;

   protected:
    ~ReachabilityWatcher() = default;
  };

  // Reads the link-local network's flags into the process-wide connection flags.
  static void pingReachabilityInternal();
  static bool networkAvailable();
  static bool activeWWAN();
  static bool activeWLAN();
  // The watcher is not owned; false (with its line) when it is null.
  static bool scheduleReachabilityWatcher(ReachabilityWatcher* watcher);
  static void unscheduleReachabilityWatcher();

  static std::optional<std::string> localWiFiIPAddress();
  static std::optional<std::string> hostname();
  static std::optional<std::string> localIPAddress();
  static std::optional<std::string> getIPAddressForHost(const std::string& host);
  static bool checkHostAvailable(const std::string& host);
  static bool addressFromString(const std::optional<std::string>& text, sockaddr_in* address);
  static std::optional<std::string> stringFromAddress(const sockaddr* address);

  // "en0"'s hardware address as "%02X:..." or none.
  static std::optional<std::string> macaddress();
  static std::string uniqueGlobalDeviceIdentifier();
  static std::string uniqueDeviceIdentifier();
};
