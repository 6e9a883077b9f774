/*
 * Declares the iOS implementation of ALSystem, which owns its companions through unique pointers
 * and passes listeners on as plain pointers without owning them. The companion pointers carry the
 * state: null means the service has not been started or has been closed, and calls in the
 * implementation test for that. A service therefore has to be started before it can be adjusted,
 * as with createWebKit before webKitOpenURL or startLocationService before setGPSPrecision.
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include "ALSystemLib/ALLocation.h"
#include "ALSystemLib/ALMapKit.h"
#include "ALSystemLib/ALSystem.h"
#include "ALSystemLib/ALSystemConfig.h"
#include "ALSystemLib/ALSystemEvent.h"
#include "ALSystemLib/ALUtility.h"
#include "ALSystemLib/FlowWebKit.h"

// ALSystem over the device stand-in (platform/ios): device and system facts, the sandbox's
// folders and files, the bundle's "ALSystemConfig.plist", network facts, notifications and
// system services are answered here; downloads, events, location, the browser, the map view,
// captures and the loading view go to the companions. Main thread only.
class iOSSystem : public ALSystem {
 public:
  static constexpr const char* kClientChannelKey = "clientChannel";
  // The user-info key under which the tagged addLocalNotification stores its tag and
  // cancelLocalNotification looks for it; both must use the same one.
  static constexpr const char* kNotificationTagKey = "notificationTag";

  iOSSystem();
  ~iOSSystem() override;
  // Copying is ruled out because one instance is the sole owner of its running services.
  iOSSystem(const iOSSystem&) = delete;
  iOSSystem& operator=(const iOSSystem&) = delete;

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
  // Gives the same folder as getAppDocumentDirectory.
  std::string getIOSDocumentDirectory() override;
  std::string getAppDocumentDirectory() override;
  std::string getAppLibraryDirectory() override;
  std::string getAppTmpDirectory() override;
  std::string getAppBundleDirectory() override;
  std::string getBundlePathForFile(std::string& name) override;
  // True also when the folder was already there.
  [[nodiscard]] bool createDirectoryAtPath(std::string& path) override;
  // Removes folders with their contents; false when there was nothing to remove.
  [[nodiscard]] bool removeFileAtPath(std::string& path) override;
  std::list<std::string> enumeratorFileNameInDirectory(std::string& path) override;
  // 0 means success and -1 failure, unlike the bool calls around it, so do not test the result as
  // a truth value. An existing target is refused, and the same holds for the copy.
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
  // Holds up the calling thread until the load ends; asyncDownLoadFileWithURL returns without
  // waiting and reports through its listener.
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
  // The caller's map is stored as the user info, so an entry under kNotificationTagKey makes this
  // notification cancellable by tag too.
  void addLocalNotification(int seconds, std::string& body, std::map<std::string, std::string>& userInfo) override;
  // Sound and daily repetition can be chosen here; the overload above has the sound on and does
  // not set a repetition.
  void addLocalNotification(std::string tag, bool withSound, int seconds, bool repeatDaily, std::string& body) override;
  void cancelAllLocalNotification() override;
  void cancelLocalNotification(std::string tag) override;
  std::string shotScreen() override;
  std::string shotScreen(bool retina) override;
  // The other two overloads end up here with the whole screen as the rectangle.
  std::string shotScreen(float x, float y, float width, float height, bool retina) override;
  std::string image2base64(char* imageName) override;
  [[nodiscard]] bool openAppStoreWithLink(const std::string& link) override;
  std::string getValueForKeyFromConfigFile(const std::string& key) override;
  std::string getCurrentDate() override;
  double getTimeIntervalSince1970() override;
  void openEmailAppWithAddress(const std::string& address, const std::string& userId) override;
  void showLoadingView() override;
  void hideLoadingView() override;
  // Closes a browser that is already open, as does the overload with an orientation.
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

  virtual int getAppMem();
  virtual std::string getSdcardRoot();

  // The companions, for a look from the tests; null while there is none.
  const ALLocation* location() const { return location_.get(); }
  // Borrowed: the pointer is valid only until closeWebKit or the next createWebKit destroys the
  // browser.
  const FlowWebKit* webKit() const { return webKit_.get(); }
  const ALMapKit* mapKit() const { return mapKit_.get(); }

  // The mail address opened by openEmailAppWithAddress: each part percent-encoded alone, so
  // that nothing in the address or the user id adds a mail field.
  static std::string MailtoURL(const std::string& address, const std::string& userId);

 private:
  // Set by startLocationService and emptied by stopLocationService.
  std::unique_ptr<ALLocation> location_;
  // Replaced by each createWebKit and emptied by closeWebKit.
  std::unique_ptr<FlowWebKit> webKit_;
  // Made by the first mapKitOpenMapView and then kept as long as this instance.
  std::unique_ptr<ALMapKit> mapKit_;
  // Renewed by each addSystemListener; removeSystemListener silences it but leaves it in place.
  std::unique_ptr<ALSystemEvent> systemEvent_;
  // Made in the constructor and never replaced, so the loading-view calls use it without a null
  // check.
  std::unique_ptr<ALUtility> utility_;
};
