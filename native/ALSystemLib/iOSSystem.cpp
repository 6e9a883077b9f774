/*
 * Answers the ALSystem calls on iOS by reading facts from the ios layer, working on files through
 * std::filesystem and handing longer-running services to companion objects. The location, browser,
 * map and event companions are made by the call that starts them; calls that need a missing one do
 * nothing or write a line. Starting a location service or a browser first ends the one before it,
 * so there is at most one of each. Failures come back as values such as false, -1 or "Unknown" and
 * are often logged as well.
 */
#include "ALSystemLib/iOSSystem.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "ALSystemLib/ALDownloader.h"
#include "ALSystemLib/ALHttpRequest.h"
#include "ALSystemLib/NetworkListener.h"
#include "ALSystemLib/ScreenCapture.h"
#include "ALSystemLib/UIDeviceHelper.h"
#include "ios/AppFolders.h"
#include "ios/DeviceFacts.h"
#include "ios/DeviceHardware.h"
#include "ios/FrameBuffer.h"
#include "ios/KeyWindow.h"
#include "ios/LocalNotifications.h"
#include "ios/LocationManager.h"
#include "ios/RunLoop.h"
#include "ios/SynchronousLoad.h"
#include "ios/SystemLog.h"
#include "ios/URLOpener.h"

namespace fs = std::filesystem;

namespace {

// Logged when the configuration cannot be read at all; a key that is absent gets the line worded
// by the caller of configValue.
constexpr const char* kMissingConfig = "Cannot Find  ALSystemConfig.plist";
// Sizes are divided by this unsigned long long before they are narrowed to int, and a remainder is
// dropped: 3221225472 bytes give 3072.
constexpr unsigned long long kMiB = 1048576ULL;

// A string handed in is read as a C string: it ends at its first zero byte.
std::string cString(const std::string& text) { return std::string(text.c_str()); }

// std::endl flushes, so the line is handed to standard output before the caller goes on.
void writeLine(const std::string& line) { std::cout << line << std::endl; }

// The configuration file's value for the key, with the log line for a missing file or key.
std::optional<std::string> configValue(const std::string& key, const std::string& missingKeyLine) {
  // The configuration is asked for on each lookup; nothing is kept here between calls.
  auto config = ALSystemConfig::Read();
  if (!config) {
    ios::SystemLog::Write(kMissingConfig);
    return std::nullopt;
  }
  auto it = config->find(key);
  if (it == config->end()) {
    ios::SystemLog::Write(missingKeyLine);
    return std::nullopt;
  }
  // Callers choose their own fallback with value_or, so no default is applied here.
  return ios::PropertyList::Text(it->second);
}

// Size in MiB of the volume that holds the path, or -1 when the query fails. Blocks are counted in
// f_frsize units: 1000000 blocks of 4096 bytes are 4096000000 bytes, which gives 3906.
int statvfsMiB(const std::string& path, bool freeSpace) {
  struct statvfs st {};
  if (statvfs(path.c_str(), &st) != 0) return -1;
  // f_bavail counts the blocks an ordinary process may use, leaving out those reserved for
  // privileged ones.
  const unsigned long long blocks = freeSpace ? st.f_bavail : st.f_blocks;
  // The limit is the largest 32-bit int: a bigger volume reports 2147483647 instead of turning
  // negative in the cast.
  return static_cast<int>(std::min<unsigned long long>(blocks * st.f_frsize / kMiB, 0x7fffffffULL));
}

// The ranges are spelled out rather than left to isalnum, so the locale has no say and bytes of
// 0x80 and above are never unreserved.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Works byte by byte, so a UTF-8 character of several bytes becomes as many escapes. With keepAt,
// "a b@c" gives "a%20b@c"; without it the '@' becomes %40.
std::string percentEncode(const std::string& text, bool keepAt) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: as a negative char, 0xE6 would make c >> 4 negative and index
  // before the start of kHex.
  for (unsigned char c : text) {
    if (isUnreserved(c) || (keepAt && c == '@')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

// Only the utility is built at once; the other companions stay null until a call makes them.
iOSSystem::iOSSystem() : utility_(std::make_unique<ALUtility>()) {}

iOSSystem::~iOSSystem() = default;

// The hardware address without its colons, so seventeen characters with five colons become twelve.
// A missing or empty address gives "Unknown".
std::string iOSSystem::getDeviceID() {
  std::optional<std::string> mac = UIDeviceHelper::macaddress();
  if (!mac || mac->empty()) return "Unknown";
  std::string id = *mac;
  // std::remove only moves the kept characters forward and returns the new end; erase then cuts
  // off the leftover tail.
  id.erase(std::remove(id.begin(), id.end(), ':'), id.end());
  return id;
}

std::string iOSSystem::getSystemName() { return ios::DeviceFacts::Current().systemName; }
std::string iOSSystem::getSystemVersion() { return ios::DeviceFacts::Current().systemVersion; }
std::string iOSSystem::getDeviceModel() { return ios::DeviceFacts::Current().model; }
std::string iOSSystem::getDeviceName() { return ios::DeviceFacts::Current().deviceName; }
std::string iOSSystem::getGLResFormat() { return "normal"; }

std::string iOSSystem::getSystemLanguage() {
  const auto& languages = ios::DeviceFacts::Current().preferredLanguages;
  // The first entry is the most preferred language; an empty list gives an empty string, since
  // front() may not be called on it.
  const std::string language = languages.empty() ? "" : languages.front();
  writeLine("Language: " + language);
  return language;
}

// Takes what follows the first underscore of the locale and accepts it only if it is a listed ISO
// country code: "en_US" gives "US", while "en" has no underscore and gives "Unknown".
std::string iOSSystem::getUserContry() {
  const std::string locale = ios::DeviceFacts::Current().localeIdentifier;
  ios::SystemLog::Write("Current Locale: " + locale);
  std::string result = "Unknown";
  if (size_t underscore = locale.find('_'); underscore != std::string::npos) {
    const std::string candidate = locale.substr(underscore + 1);
    ios::SystemLog::Write("contry:" + candidate);
    const auto& codes = ios::DeviceFacts::IsoCountryCodes();
    if (std::find(codes.begin(), codes.end(), candidate) != codes.end()) result = candidate;
  }
  writeLine("Contry: " + result);
  return result;
}

float iOSSystem::checkBatteryRemain() { return ios::DeviceHardware::Current().BatteryLevel(); }
float iOSSystem::getEnvironmentBrightness() { return 0.0f; }

// Without a configured value the channel is "0", whereas getValueForKeyFromConfigFile answers an
// empty string for the same key.
std::string iOSSystem::getClientChannel() {
  return configValue(kClientChannelKey, "Cannot Find value for clientChannel in ALSystemConfig.plist").value_or("0");
}

int iOSSystem::getDeviceModelDetail() { return DeviceFamilyOf(ios::DeviceHardware::Current().machine); }

int iOSSystem::getTotalMemory() { return static_cast<int>(ios::DeviceHardware::Current().physicalMemory / kMiB); }

int iOSSystem::getUserMemory() { return static_cast<int>(ios::DeviceHardware::Current().userMemory / kMiB); }
// Both disk calls measure the volume that holds the application's home folder, and answer -1 when
// it cannot be queried.
int iOSSystem::getDiskTotalSpace() { return statvfsMiB(ios::AppFolders::Home(), false); }
int iOSSystem::getDiskFreeSpace() { return statvfsMiB(ios::AppFolders::Home(), true); }

std::string iOSSystem::getIOSDocumentDirectory() { return ios::AppFolders::Documents(); }
std::string iOSSystem::getAppDocumentDirectory() { return ios::AppFolders::Documents(); }
std::string iOSSystem::getAppLibraryDirectory() { return ios::AppFolders::Library(); }
std::string iOSSystem::getAppTmpDirectory() { return ios::AppFolders::Temporary(); }
std::string iOSSystem::getAppBundleDirectory() { return ios::AppFolders::Bundle(); }

std::string iOSSystem::getBundlePathForFile(std::string& name) {
  return ios::AppFolders::BundlePathForResource(cString(name));
}

// Makes missing parent folders too. The return value of create_directories is not used because it
// is false for a folder that already exists, which counts as success here; the is_directory check
// decides instead.
bool iOSSystem::createDirectoryAtPath(std::string& path) {
  std::error_code ec;
  fs::create_directories(cString(path), ec);
  return !ec && fs::is_directory(cString(path), ec);
}

bool iOSSystem::removeFileAtPath(std::string& path) {
  std::error_code ec;
  // A folder goes with everything in it. A path that does not exist removes 0 items and so counts
  // as a failure. On an error remove_all returns the largest unsigned value, which is above 0, so
  // ec has to be checked too.
  const bool removed = fs::remove_all(cString(path), ec) > 0 && !ec;
  writeLine((removed ? "Remove file:" : "Failed Remove file:") + path);
  return removed;
}

std::list<std::string> iOSSystem::enumeratorFileNameInDirectory(std::string& path) {
  std::list<std::string> names;
  std::error_code ec;
  // Lists the direct entries only, by bare name and in no set order. A folder that cannot be
  // opened gives an end iterator, so the list comes back empty.
  for (const auto& entry : fs::directory_iterator(cString(path), ec)) names.push_back(entry.path().filename().string());
  return names;
}

int iOSSystem::moveItemFromPathToPath(const std::string& from, const std::string& to) {
  std::error_code ec;
  // The file manager does not move over an existing item.
  if (fs::exists(cString(to), ec)) return -1;
  // rename would replace an existing target file, hence the check before it. It also fails between
  // different file systems, which is reported as -1.
  fs::rename(cString(from), cString(to), ec);
  return ec ? -1 : 0;
}

int iOSSystem::copyItemFromPathToPath(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(cString(to), ec)) return -1;
  // The recursive option is what brings the contents of subfolders along when the source is a
  // folder.
  fs::copy(cString(from), cString(to), fs::copy_options::recursive, ec);
  return ec ? -1 : 0;
}

// True for folders as well as files; an error while looking reads as false.
bool iOSSystem::fileExistsAtPath(const std::string& path) {
  std::error_code ec;
  return fs::exists(cString(path), ec);
}

bool iOSSystem::creatFileAtPath(std::string& path, std::string& content) {
  // Existing content is replaced. If the file cannot be opened, for instance because its folder is
  // missing, the stream is already in a failed state, the write does nothing and the result is
  // false.
  std::ofstream out(cString(path), std::ios::binary | std::ios::trunc);
  out << cString(content);
  // Flushing before the state is read lets a write error that shows only when the buffer is
  // emptied reach the result.
  return static_cast<bool>(out.flush());
}

int iOSSystem::getFileAttribute(std::string& path) {
  struct stat st {};
  if (stat(cString(path).c_str(), &st) == 0) {
    char line[160];
    // The mask 07777 drops the file-type bits, so a regular file's mode of 0100644 is printed as
    // 644.
    std::snprintf(line, sizeof line,
                  "{ NSFileSize = %lld; NSFilePosixPermissions = %o; NSFileModificationDate = %lld; }",
                  static_cast<long long>(st.st_size), static_cast<unsigned>(st.st_mode & 07777),
                  static_cast<long long>(st.st_mtime));
    ios::SystemLog::Write(line);
  }
  return -1;
}

// Availability is asked first; a connection that is available but not over wireless LAN is
// reported as mobile.
int iOSSystem::getNetworkState() {
  if (!UIDeviceHelper::networkAvailable()) return kNetworkNone;
  return UIDeviceHelper::activeWLAN() ? kNetworkWifi : kNetworkMobile;
}

std::string iOSSystem::getNetworkAddress() { return UIDeviceHelper::localIPAddress().value_or("Unknown"); }

std::string iOSSystem::getIPAddressForHost(const std::string& host) {
  return UIDeviceHelper::getIPAddressForHost(cString(host)).value_or("Unknwon");
}

bool iOSSystem::checkHostAvailable(const std::string& host) {
  return UIDeviceHelper::checkHostAvailable(cString(host));
}

std::string iOSSystem::getNetworkProvider() {
  const ios::DeviceFacts& facts = ios::DeviceFacts::Current();
  // When the carrier name is not usable, the log still shows the raw name, or "(null)" when there
  // is none, while the caller gets "Unknown".
  if (const auto carrier = facts.UsableCarrierName()) {
    ios::SystemLog::Write("Network provider is: " + *carrier + ".\n CTCarrier (carrierName: " + *carrier + ")");
    return *carrier;
  }
  ios::SystemLog::Write("Network provider is: " + facts.carrierName.value_or("(null)"));
  return "Unknown";
}

bool iOSSystem::GetMacByGetAdaptersAddresses(std::string& out) {
  // The text is that of getDeviceID, its "Unknown" fallback included.
  out = getDeviceID();
  return true;
}

void iOSSystem::startALHttpRequestWithURL(std::string& url, ALHttpRequestListener* listener) {
  // The connection and the timer keep the request alive until it ends.
  ALHttpRequest::initWithURL(cString(url), listener);
}

// Blocks until the load has ended. The old file at the save path is removed only after the data
// has arrived, so a failed load leaves it untouched.
bool iOSSystem::syncDownLoadFileWithURL(std::string& url, std::string& savePath) {
  const std::string address = cString(url);
  ios::SynchronousLoad::Result result = ios::SynchronousLoad::Get(address);
  if (!result.data) {
    ios::SystemLog::Write("sync Download File error:\nURL:" + address + "\n" + result.errorDescription);
    return false;
  }
  const std::string path = cString(savePath);
  std::error_code ec;
  if (fs::exists(path, ec)) fs::remove(path, ec);
  // The body goes out as it came (UTF-8 or not), as the text it is: up to its first zero byte.
  const std::string text = cString(*result.data);
  writeLine(text);
  std::FILE* file = std::fopen(path.c_str(), "w+");
  if (!file) {
    ios::SystemLog::Write("sync Download File error: cannot open the save file");
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose writes out what is still buffered, so its result counts too. It stands first so that
  // the file is closed even when fwrite fell short; the other order would skip it.
  return std::fclose(file) == 0 && written;
}

void iOSSystem::asyncDownLoadFileWithURL(std::string& url, std::string& savePath, DownloadListener* listener) {
  // The running connection keeps the downloader alive until it ends.
  ALDownloader::initWithURL(cString(url), cString(savePath), listener);
}

// The one listener is registered twice: with the shared network listener for connection changes
// and with a fresh event observer for system events.
void iOSSystem::addSystemListener(ALSystemListener* listener) {
  NetworkListener::sharedNetworkListener().addNetworkWatcher(listener);
  // The earlier observer stops listening before its replacement starts, so no event arrives twice.
  if (systemEvent_) systemEvent_->removeSystemEventObserver();
  systemEvent_ = std::make_unique<ALSystemEvent>();
  systemEvent_->addSystemEventObserver(listener);
}

void iOSSystem::removeSystemListener() {
  NetworkListener::sharedNetworkListener().removeNetworkWatcher(nullptr);
  if (systemEvent_) {
    // Observing stops before the delegate is cleared. The object itself is kept, and the next
    // addSystemListener replaces it.
    systemEvent_->removeSystemEventObserver();
    systemEvent_->setSystemEventDelegate(nullptr);
  }
}

void iOSSystem::disableGesture() {}
bool iOSSystem::isGestureDisabled() { return false; }

// Takes effect only while a location service exists; a value set earlier is dropped, since
// startLocationService brings its own.
void iOSSystem::setGPSPrecision(float metres) {
  if (location_) location_->setLocationPrecision(metres);
}

void iOSSystem::setDistanceFilter(float metres) {
  if (location_) location_->setLocationDistanceFilter(metres);
}

void iOSSystem::startLocationService(float precision, float distanceFilter, ALLocationListener* listener) {
  // The running service is stopped and its listener cleared before the new one is built, so the
  // two never run side by side.
  stopLocationService();
  location_ = std::make_unique<ALLocation>(precision, distanceFilter, listener);
}

// Does nothing when no service exists. Otherwise updates are stopped first, then the listener is
// detached, and only then is the object destroyed.
void iOSSystem::stopLocationService() {
  if (!location_) return;
  location_->stopLocationService();
  location_->setLocationDelegate(nullptr);
  location_.reset();
}

GPSPosition iOSSystem::getMostRecentlyLocation() {
  // A separate manager without a delegate is asked, so this works whether or not a location
  // service is running. With no known location, a default Location is used.
  ios::LocationManager manager(nullptr);
  const ios::LocationManager::Location known = manager.location().value_or(ios::LocationManager::Location{});
  char line[160];
  std::snprintf(line, sizeof line, "The most recently location is: %f %f %f %f", known.latitude, known.longitude,
                known.verticalAccuracy, known.timestamp);
  ios::SystemLog::Write(line);
  // The order is longitude, latitude, accuracy, whereas the log line above starts with latitude.
  // The accuracy returned is the horizontal one; the log shows the vertical one.
  return {static_cast<float>(known.longitude), static_cast<float>(known.latitude),
          static_cast<float>(known.horizontalAccuracy)};
}

void iOSSystem::addLocalNotification(int seconds, std::string& body, std::map<std::string, std::string>& userInfo) {
  if (!ios::LocalNotifications::Available()) {
    ios::SystemLog::Write("This version of iOS does not support Local Notification!");
    return;
  }
  ios::LocalNotifications::Notification notification;
  // The fire date is counted on the main run loop's clock, so 60 means one minute after its
  // present time.
  notification.fireDate = ios::RunLoop::Main().Now() + seconds;
  notification.timeZone = ios::LocalNotifications::kDefaultTimeZone;
  notification.defaultSound = true;
  // An empty body leaves alertBody unset here, while the tagged overload assigns it in any case.
  if (!body.empty()) notification.alertBody = cString(body);
  notification.badgeNumber = 1;
  notification.userInfo = userInfo;
  ios::LocalNotifications::Schedule(std::move(notification));
}

void iOSSystem::addLocalNotification(std::string tag, bool withSound, int seconds, bool repeatDaily,
                                     std::string& body) {
  if (!ios::LocalNotifications::Available()) {
    ios::SystemLog::Write("This version of iOS does not support Local Notification!");
    return;
  }
  // Only a log line: the notification is still scheduled with its badge, tag and chosen sound.
  if (body.empty()) ios::SystemLog::Write("Notification content is empty! this notification will not be displayed.");
  ios::LocalNotifications::Notification notification;
  notification.fireDate = ios::RunLoop::Main().Now() + seconds;
  notification.timeZone = ios::LocalNotifications::kDefaultTimeZone;
  notification.repeatDaily = repeatDaily;
  notification.defaultSound = withSound;
  notification.alertBody = cString(body);
  notification.badgeNumber = 1;
  // The tag is stored in the user info under the key that cancelLocalNotification searches for.
  notification.userInfo = {{kNotificationTagKey, cString(tag)}};
  ios::LocalNotifications::Schedule(std::move(notification));
}

void iOSSystem::cancelAllLocalNotification() { ios::LocalNotifications::CancelAll(); }

// Cancels every scheduled notification that carries the tag, not just the first; those without a
// tag entry are passed over.
void iOSSystem::cancelLocalNotification(std::string tag) {
  const std::string wanted = cString(tag);
  // Walks from the end so that a cancelled entry does not move the ones still to be seen.
  for (size_t i = ios::LocalNotifications::Scheduled().size(); i-- > 0;) {
    // Looked up afresh in each round, because Cancel changes the list; neither info nor it may be
    // used after that call.
    const auto& info = ios::LocalNotifications::Scheduled()[i].userInfo;
    auto it = info.find(kNotificationTagKey);
    if (it != info.end() && it->second == wanted) ios::LocalNotifications::Cancel(i);
  }
}

std::string iOSSystem::shotScreen() {
  const ios::DeviceHardware& device = ios::DeviceHardware::Current();
  // Retina is inferred by comparing the buffer's width with twice the screen's height: with a
  // screenHeight of 480, a buffer 960 wide counts as retina.
  const bool retina = ios::FrameBuffer::Current().width() == static_cast<int>(device.screenHeight * 2);
  return shotScreen(0, 0, static_cast<float>(static_cast<int>(device.screenWidth)),
                    static_cast<float>(static_cast<int>(device.screenHeight)), retina);
}

std::string iOSSystem::shotScreen(bool retina) {
  const ios::DeviceHardware& device = ios::DeviceHardware::Current();
  // The inner cast drops any fraction of the screen size, so 667.5 would be captured as 667.
  return shotScreen(0, 0, static_cast<float>(static_cast<int>(device.screenWidth)),
                    static_cast<float>(static_cast<int>(device.screenHeight)), retina);
}

std::string iOSSystem::shotScreen(float x, float y, float width, float height, bool retina) {
  return ScreenCapture::Capture(x, y, width, height, retina);
}

std::string iOSSystem::image2base64(char* imageName) { return ScreenCapture::image2base64(imageName); }

bool iOSSystem::openAppStoreWithLink(const std::string& link) {
  const std::string url = cString(link);
  // The open is attempted only if the address is reported as openable; a refusal at either step
  // gives false.
  if (ios::URLOpener::CanOpenURL(url) && ios::URLOpener::OpenURL(url)) {
    ios::SystemLog::Write("UIApplication openURL succeed! ");
    return true;
  }
  return false;
}

std::string iOSSystem::getValueForKeyFromConfigFile(const std::string& key) {
  const std::string name = cString(key);
  // The empty fallback means a caller cannot tell a missing key from an empty value; only the log
  // shows the difference.
  return configValue(name, "Cannot Find value for " + name + " in ALSystemConfig.plist").value_or("");
}

std::string iOSSystem::getCurrentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local struct, where localtime would use storage shared by the whole
  // process. The result is local time, 19 characters for a four-digit year, which fits the buffer.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

double iOSSystem::getTimeIntervalSince1970() {
  using namespace std::chrono;
  // Seconds with their fraction, from the wall clock; it can jump when the clock is set, so it
  // does not suit measuring durations.
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string iOSSystem::MailtoURL(const std::string& address, const std::string& userId) {
  // The address keeps its '@', but a user id of "a&b" becomes "a%26b" and stays within the
  // subject. The fixed Chinese words around the id are encoded in the same way.
  return "mailto:" + percentEncode(address, true) + "?cc=&bcc=&subject=" + percentEncode("来自", false) +
         percentEncode(userId, false) + percentEncode("的问题", false);
}

void iOSSystem::openEmailAppWithAddress(const std::string& address, const std::string& userId) {
  writeLine("Open email, mail address is " + address + ", user ID is " + userId);
  // The caller gets no result; a failed open shows only in the log.
  if (!ios::URLOpener::OpenURL(MailtoURL(address, userId))) {
    ios::SystemLog::Write("Cannot open the mail application: no application handles mailto addresses.");
  }
}

// The utility object lives as long as the instance, so it is always there.
void iOSSystem::showLoadingView() { utility_->showLoadingView(); }
void iOSSystem::hideLoadingView() { utility_->hideLoadingView(); }

void iOSSystem::createWebKit(float x, float y, float width, float height, WebKitListener* listener) {
  // Closes the browser in use, if any, before another is made.
  closeWebKit();
  webKit_ = std::make_unique<FlowWebKit>();
  webKit_->createWebKit(x, y, width, height, listener);
}

void iOSSystem::createWebKit(float x, float y, float width, float height, WK_Orientation orientation, bool navBarHidden,
                             WebKitListener* listener) {
  closeWebKit();
  webKit_ = std::make_unique<FlowWebKit>();
  webKit_->createWebKit(x, y, width, height, orientation, navBarHidden, listener);
}

// Harmless when no browser is open. FlowWebKit gets its own close step before it is destroyed.
void iOSSystem::closeWebKit() {
  if (!webKit_) return;
  webKit_->closeWebKit();
  webKit_.reset();
}

void iOSSystem::webKitOpenURL(const std::string& url) {
  // Without a browser the address is not remembered for a later one; only a line is written.
  if (webKit_) {
    webKit_->webKitOpenURL(url);
  } else {
    writeLine("Webview does not open, cancel open URL: " + url);
  }
}

void iOSSystem::webKitStopOpenURL() {
  if (webKit_) {
    webKit_->weKitStopOpenURL();
  } else {
    writeLine("Webview does not open, cancel Stop URL");
  }
}

void iOSSystem::webKitEvaluatingJavaScriptFromString(std::string& script) {
  if (webKit_) webKit_->webKitEvaluatingJavaScriptFromString(script);
}

void iOSSystem::webKitHideNavigationBar() {
  if (webKit_) webKit_->webKitHideNavigationBar();
}

void iOSSystem::webKitShowNavigationBar() {
  if (webKit_) webKit_->webKitShowNavigationBar();
}

void iOSSystem::webKitSetLoadingTimeOut(int seconds) {
  // Reaches only the browser that is open now, so call it after createWebKit; the value is not
  // kept here for the next one.
  if (webKit_) webKit_->webKitSetLoadingTimeOut(seconds);
}

void iOSSystem::mapKitOpenMapView(float, float, float, float) {
  // The map view is added to the key window once; a repeated call returns here instead of adding a
  // second view.
  if (mapKit_) return;
  mapKit_ = std::make_unique<ALMapKit>();
  ios::KeyWindow::Window().AddSubview(mapKit_->view());
}

void iOSSystem::mapKitCloseMapView() {}
void iOSSystem::mapKitShowMyPosition() {}

// Returns the text up to its first zero byte.
std::string iOSSystem::testFunction(std::string text) { return cString(text); }

int iOSSystem::getAppMem() { return -1; }
std::string iOSSystem::getSdcardRoot() { return ""; }
