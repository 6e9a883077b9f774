/*
 * Declares the interface through which native code reaches the device, along with the listener
 * types that carry its asynchronous answers. Quick questions return their value directly;
 * downloads, header requests, location and web views take a listener and report through it later.
 * Callers reach the implementation through one static pointer, which has to be set before use.
 * Apart from the destructor and the static machine name lookup, the methods of the main class are
 * pure virtual, so an implementation must supply them all.
 */
#pragma once
#include <list>
#include <map>
#include <string>
#include <string_view>

// A position reported by the location service.
struct GPSPosition {
  // The defaults are plain zeros and there is no validity flag, so an untouched position looks the
  // same as a reading of 0, 0.
  float longitude = 0.0f;           // degrees
  float latitude = 0.0f;            // degrees
  float horizontalAccuracy = 0.0f;  // metres
};

// One abstract view of the device for native code. Failures come back as sentinel results
// ("Unknown", "", -1, false) and log lines, never as exceptions. Used from the main thread only.
class ALSystem {
 public:
  // The numbers equal UIKit's interface orientation values, in which landscape right is 3 and
  // landscape left is 4; keep them when editing.
  enum WK_Orientation {
    WK_OrientationNone = 0,
    WK_OrientationPortrait = 1,
    WK_OrientationPortraitUpsideDown = 2,
    WK_OrientationLandscapeRight = 3,
    WK_OrientationLandscapeLeft = 4,
  };

  // Listeners are owned by the caller and kept alive until their last callback.
  class ALSystemListener {
   public:
    virtual void onNetworkStateChanged(int previousState, int newState) = 0;
    virtual void onSystemEvent(int eventId) = 0;
    virtual void onBatteryLow(float level) = 0;
    virtual void onMemoryWarning() = 0;

   protected:
    // Protected and not virtual, so nobody can delete a listener through this type; that keeps
    // ownership with the caller. The other listener types do the same.
    ~ALSystemListener() = default;
  };

  // With ALDownloader, progress calls may come any number of times, and then either the finished
  // or the failed call closes the transfer.
  class DownloadListener {
   public:
    virtual void onDownloadFinished() = 0;
    // ALDownloader passes received bytes divided by announced bytes, so 1.0 means that the
    // announced length has arrived.
    virtual void onDownloadProgress(float progress) = 0;
    // The text depends on where the transfer broke: ALDownloader passes on the connection's error,
    // the file system's error text or its own fixed message.
    virtual void onDownloadFailed(std::string message) = 0;

   protected:
    ~DownloadListener() = default;
  };

  class ALHttpRequestListener {
   public:
    // A time-out comes through this same call: ALHttpRequest then sends the single entry "Isvalid"
    // with "false", so look for that key before reading the map as real headers. A transfer error
    // before a response brings no call at all.
    virtual void onResponseHeaders(std::map<std::string, std::string> headers) = 0;

   protected:
    ~ALHttpRequestListener() = default;
  };

  class ALLocationListener {
   public:
    virtual void onLocationUpdated(GPSPosition position) = 0;
    // From ALLocation this is a report, not an end: the manager is not stopped, so positions may
    // still follow.
    virtual void onLocationFailed(std::string description) = 0;

   protected:
    ~ALLocationListener() = default;
  };

  class WebKitListener {
   public:
    // The two addresses are passed by reference, so copy them if they are needed after the call.
    virtual void onWebKitWillOpenURL(const std::string& previousURL, const std::string& newURL) = 0;
    virtual void onWebKitDidStartLoad() = 0;
    virtual void onWebKitDidFinishLoad() = 0;
    virtual void onWebKitDidFailLoad(std::string description) = 0;
    virtual void onWebKitCancel() = 0;
    virtual void onWebKitTimeOut() = 0;

   protected:
    ~WebKitListener() = default;
  };

  // Network states returned by getNetworkState.
  static constexpr int kNetworkNone = 0;
  static constexpr int kNetworkWifi = 1;
  static constexpr int kNetworkMobile = 2;

  // The current instance; null until ALSystemFactory::createALSystem has run.
  static ALSystem* m_spALSystem;

  // Virtual, so an implementation can be deleted through an ALSystem pointer.
  virtual ~ALSystem() = default;

  // The device family code of a machine name ("iPhone3,1", "x86_64"); 0 for none of the table.
  static int DeviceFamilyOf(std::string_view machine);

  virtual std::string getDeviceID() = 0;
  virtual std::string getSystemName() = 0;
  virtual std::string getSystemVersion() = 0;
  virtual std::string getDeviceModel() = 0;
  virtual std::string getDeviceName() = 0;
  virtual std::string getGLResFormat() = 0;
  virtual std::string getSystemLanguage() = 0;
  virtual std::string getUserContry() = 0;
  virtual float checkBatteryRemain() = 0;
  virtual float getEnvironmentBrightness() = 0;
  virtual std::string getClientChannel() = 0;
  virtual int getDeviceModelDetail() = 0;
  virtual int getTotalMemory() = 0;
  virtual int getUserMemory() = 0;
  virtual int getDiskTotalSpace() = 0;
  virtual int getDiskFreeSpace() = 0;
  virtual std::string getIOSDocumentDirectory() = 0;
  virtual std::string getAppDocumentDirectory() = 0;
  virtual std::string getAppLibraryDirectory() = 0;
  virtual std::string getAppTmpDirectory() = 0;
  virtual std::string getAppBundleDirectory() = 0;
  // The non-const reference needs a named string: a literal or a temporary does not compile. The
  // same holds for the other std::string& parameters below.
  virtual std::string getBundlePathForFile(std::string& name) = 0;
  // Failure shows only in the result, so [[nodiscard]] makes the compiler warn when a caller drops
  // it.
  [[nodiscard]] virtual bool createDirectoryAtPath(std::string& path) = 0;
  [[nodiscard]] virtual bool removeFileAtPath(std::string& path) = 0;
  virtual std::list<std::string> enumeratorFileNameInDirectory(std::string& path) = 0;
  // Moving and copying return int where creating and removing return bool. Do not test the result
  // as a truth value: a sentinel of -1 would count as true.
  [[nodiscard]] virtual int moveItemFromPathToPath(const std::string& from, const std::string& to) = 0;
  [[nodiscard]] virtual int copyItemFromPathToPath(const std::string& from, const std::string& to) = 0;
  virtual bool fileExistsAtPath(const std::string& path) = 0;
  [[nodiscard]] virtual bool creatFileAtPath(std::string& path, std::string& content) = 0;
  virtual int getFileAttribute(std::string& path) = 0;
  virtual int getNetworkState() = 0;
  virtual std::string getNetworkAddress() = 0;
  virtual std::string getIPAddressForHost(const std::string& host) = 0;
  virtual bool checkHostAvailable(const std::string& host) = 0;
  virtual std::string getNetworkProvider() = 0;
  // The result comes in two parts: the text through out and the success as the return value.
  virtual bool GetMacByGetAdaptersAddresses(std::string& out) = 0;
  virtual void startALHttpRequestWithURL(std::string& url, ALHttpRequestListener* listener) = 0;
  [[nodiscard]] virtual bool syncDownLoadFileWithURL(std::string& url, std::string& savePath) = 0;
  // Returns nothing, so the outcome reaches the caller only through the listener, which must
  // outlive the transfer.
  virtual void asyncDownLoadFileWithURL(std::string& url, std::string& savePath, DownloadListener* listener) = 0;
  virtual void addSystemListener(ALSystemListener* listener) = 0;
  virtual void removeSystemListener() = 0;
  virtual void disableGesture() = 0;
  virtual bool isGestureDisabled() = 0;
  virtual void setGPSPrecision(float metres) = 0;
  virtual void setDistanceFilter(float metres) = 0;
  // ALLocation reads 0 for either number as "use the default": best accuracy, or no distance
  // filter.
  virtual void startLocationService(float precision, float distanceFilter, ALLocationListener* listener) = 0;
  virtual void stopLocationService() = 0;
  virtual GPSPosition getMostRecentlyLocation() = 0;
  // This overload takes no tag, so the caller has none to give to cancelLocalNotification; the
  // tagged overload below does.
  virtual void addLocalNotification(int seconds, std::string& body, std::map<std::string, std::string>& userInfo) = 0;
  virtual void addLocalNotification(std::string tag, bool withSound, int seconds, bool repeatDaily,
                                    std::string& body) = 0;
  virtual void cancelAllLocalNotification() = 0;
  virtual void cancelLocalNotification(std::string tag) = 0;
  virtual std::string shotScreen() = 0;
  virtual std::string shotScreen(bool retina) = 0;
  virtual std::string shotScreen(float x, float y, float width, float height, bool retina) = 0;
  // Takes a plain char*, so a string literal cannot be passed without a copy into a writable
  // buffer.
  virtual std::string image2base64(char* imageName) = 0;
  [[nodiscard]] virtual bool openAppStoreWithLink(const std::string& link) = 0;
  virtual std::string getValueForKeyFromConfigFile(const std::string& key) = 0;
  virtual std::string getCurrentDate() = 0;
  virtual double getTimeIntervalSince1970() = 0;
  virtual void openEmailAppWithAddress(const std::string& address, const std::string& userId) = 0;
  virtual void showLoadingView() = 0;
  virtual void hideLoadingView() = 0;
  virtual void createWebKit(float x, float y, float width, float height, WebKitListener* listener) = 0;
  virtual void createWebKit(float x, float y, float width, float height, WK_Orientation orientation, bool navBarHidden,
                            WebKitListener* listener) = 0;
  virtual void closeWebKit() = 0;
  virtual void webKitOpenURL(const std::string& url) = 0;
  virtual void webKitStopOpenURL() = 0;
  virtual void webKitEvaluatingJavaScriptFromString(std::string& script) = 0;
  virtual void webKitHideNavigationBar() = 0;
  virtual void webKitShowNavigationBar() = 0;
  virtual void webKitSetLoadingTimeOut(int seconds) = 0;
  virtual void mapKitOpenMapView(float x, float y, float width, float height) = 0;
  virtual void mapKitCloseMapView() = 0;
  virtual void mapKitShowMyPosition() = 0;
  virtual std::string testFunction(std::string text) = 0;
};
