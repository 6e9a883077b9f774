#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ALSystemLib/ALSystem.h"

// ALSystem for a Linux desktop. Folders, file operations, memory, disk and network facts are
// real; what needs a phone (browser, map, location, notifications, screen capture) answers with
// the interface's sentinels and a log line. The folders and the network state can be fixed
// through the static setters (the client's command line and the tests use them).
class LinuxSystem : public ALSystem {
 public:
  // An empty path restores the default.
  static void setDocumentDirectory(const std::string& path);
  static void setBundleDirectory(const std::string& path);
  // -1 restores the file system's answer (MiB).
  static void setDiskFreeSpaceOverride(int mib);
  static void setConfigValue(const std::string& key, const std::string& value);
  static void resetConfiguration();

  // What reachability needs of one network interface (one of its addresses).
  struct InterfaceState {
    bool up = false;
    bool loopback = false;
    bool ipv4 = false;
  };
  // Stands in for this machine's interfaces in the network facts; none restores detection.
  static void setInterfacesOverride(std::optional<std::vector<InterfaceState>> interfaces);
  // The network state these interfaces give: kNetworkNone when none is up, not even loopback;
  // kNetworkWifi when one other than loopback is up with an IPv4 address (the phone's Wi-Fi
  // interface with its address); kNetworkMobile for any other up, loopback alone included, since
  // a loopback-only machine still reaches a local update server.
  static int NetworkStateOf(const std::vector<InterfaceState>& interfaces);
  // A host name or dotted address to a dotted IPv4 address; empty when it does not resolve.
  using Resolver = std::function<std::string(const std::string& host)>;
  // Whether a host, named or by address, can be reached over these interfaces once resolved: an
  // address on the loopback range (127.0.0.0/8) needs only a loopback interface up, whatever the
  // others say (a local update server on a machine with no other network); any other needs
  // another interface up; a host that does not resolve cannot be reached.
  static bool HostReachable(const std::vector<InterfaceState>& interfaces, const std::string& host,
                            const Resolver& resolve);

  std::string getDeviceID() override;
  std::string getSystemName() override;
  std::string getSystemVersion() override;
  std::string getDeviceModel() override;
  std::string getDeviceName() override;
  std::string getGLResFormat() override;
  std::string getSystemLanguage() override;
  std::string getUserContry() override;
  float checkBatteryRemain() override;
  float getEnvironmentBrightness() override;
  std::string getClientChannel() override;
  int getDeviceModelDetail() override;
  int getTotalMemory() override;
  int getUserMemory() override;
  int getDiskTotalSpace() override;
  int getDiskFreeSpace() override;
  std::string getIOSDocumentDirectory() override;
  std::string getAppDocumentDirectory() override;
  std::string getAppLibraryDirectory() override;
  std::string getAppTmpDirectory() override;
  std::string getAppBundleDirectory() override;
  std::string getBundlePathForFile(std::string& name) override;
  [[nodiscard]] bool createDirectoryAtPath(std::string& path) override;
  [[nodiscard]] bool removeFileAtPath(std::string& path) override;
  std::list<std::string> enumeratorFileNameInDirectory(std::string& path) override;
  [[nodiscard]] int moveItemFromPathToPath(const std::string& from, const std::string& to) override;
  [[nodiscard]] int copyItemFromPathToPath(const std::string& from, const std::string& to) override;
  bool fileExistsAtPath(const std::string& path) override;
  [[nodiscard]] bool creatFileAtPath(std::string& path, std::string& content) override;
  int getFileAttribute(std::string& path) override;
  int getNetworkState() override;
  std::string getNetworkAddress() override;
  std::string getIPAddressForHost(const std::string& host) override;
  bool checkHostAvailable(const std::string& host) override;
  std::string getNetworkProvider() override;
  bool GetMacByGetAdaptersAddresses(std::string& out) override;
  void startALHttpRequestWithURL(std::string& url, ALHttpRequestListener* listener) override;
  [[nodiscard]] bool syncDownLoadFileWithURL(std::string& url, std::string& savePath) override;
  void asyncDownLoadFileWithURL(std::string& url, std::string& savePath, DownloadListener* listener) override;
  void addSystemListener(ALSystemListener* listener) override;
  void removeSystemListener() override;
  void disableGesture() override;
  bool isGestureDisabled() override;
  void setGPSPrecision(float metres) override;
  void setDistanceFilter(float metres) override;
  void startLocationService(float precision, float distanceFilter, ALLocationListener* listener) override;
  void stopLocationService() override;
  GPSPosition getMostRecentlyLocation() override;
  void addLocalNotification(int seconds, std::string& body, std::map<std::string, std::string>& userInfo) override;
  void addLocalNotification(std::string tag, bool withSound, int seconds, bool repeatDaily, std::string& body) override;
  void cancelAllLocalNotification() override;
  void cancelLocalNotification(std::string tag) override;
  std::string shotScreen() override;
  std::string shotScreen(bool retina) override;
  std::string shotScreen(float x, float y, float width, float height, bool retina) override;
  std::string image2base64(char* imageName) override;
  [[nodiscard]] bool openAppStoreWithLink(const std::string& link) override;
  std::string getValueForKeyFromConfigFile(const std::string& key) override;
  std::string getCurrentDate() override;
  double getTimeIntervalSince1970() override;
  void openEmailAppWithAddress(const std::string& address, const std::string& userId) override;
  void showLoadingView() override;
  void hideLoadingView() override;
  void createWebKit(float x, float y, float width, float height, WebKitListener* listener) override;
  void createWebKit(float x, float y, float width, float height, WK_Orientation orientation, bool navBarHidden,
                    WebKitListener* listener) override;
  void closeWebKit() override;
  void webKitOpenURL(const std::string& url) override;
  void webKitStopOpenURL() override;
  void webKitEvaluatingJavaScriptFromString(std::string& script) override;
  void webKitHideNavigationBar() override;
  void webKitShowNavigationBar() override;
  void webKitSetLoadingTimeOut(int seconds) override;
  void mapKitOpenMapView(float x, float y, float width, float height) override;
  void mapKitCloseMapView() override;
  void mapKitShowMyPosition() override;
  std::string testFunction(std::string text) override;
};
