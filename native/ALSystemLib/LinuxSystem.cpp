/*
 * Answers the ALSystem interface on Linux from environment variables, uname, sysinfo, /sys, the
 * interface list and the file system. One process-wide settings record, guarded by a mutex, holds
 * overrides that directory, disk, network and configuration queries consult before the real
 * system. Results are not cached, so a changed override shows in the next query. Operations
 * without a counterpart here print a line or do nothing, and several report failure to their
 * listener before returning.
 */
#include "ALSystemLib/LinuxSystem.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Overrides shared by all instances. An empty directory string means the default location, a
// missing interface list means ask the system, and a negative diskFree means measure the disk.
// Access goes through the mutex.
struct Settings {
  std::mutex mutex;
  std::string documents;
  std::string bundle;
  std::optional<std::vector<LinuxSystem::InterfaceState>> interfaces;
  int diskFree = -1;
  std::map<std::string, std::string> config;
};

Settings& settings() {
  // A function-local static is built on first use, and C++ makes that initialisation thread-safe.
  static Settings s;
  return s;
}

// Variables set to an empty string count as unset. With only HOME=/home/u the result is
// /home/u/.local/share/cardclient; with neither variable it depends on the working directory.
// Nothing is created here.
std::string defaultDocuments() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cardclient";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/cardclient";
  return fs::absolute(".cardclient").string();
}

// Turns "/data//" into "/data" but leaves "/" alone, since an empty string would no longer name
// the root.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void notAvailable(const char* operation) {
  std::printf("ALSystem: %s is not available on this platform\n", operation);
  // Flushing makes the line appear at once even when stdout is a pipe or file.
  std::fflush(stdout);
}

// The names are tried in the POSIX order of precedence, and the first non-empty one wins.
std::string localeText() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(name); v && *v) return v;
  }
  return "";
}

// Gives the first IPv4 address of an interface that is up, in the order the system lists them, or
// an empty string when there is none or the list cannot be read.
std::string firstIPv4(bool requireNonLoopback) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "";
  std::string found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Entries may carry no address at all, so the null test must come before the family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (!(a->ifa_flags & IFF_UP)) continue;
    if (requireNonLoopback && (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    found = text;
    // Leaving the loop instead of returning lets the list be freed below.
    break;
  }
  freeifaddrs(list);
  return found;
}

// An override replaces the system list entirely, even when it is empty. Otherwise there is one
// entry per listed address, so an interface with several addresses appears several times. A failed
// query gives an empty list, which NetworkStateOf reads as no network.
std::vector<LinuxSystem::InterfaceState> interfaceStates() {
  {
    std::lock_guard<std::mutex> lock(settings().mutex);
    // The list is copied while the lock is held, so a later override cannot change what the caller
    // works on.
    if (settings().interfaces) return *settings().interfaces;
  }
  std::vector<LinuxSystem::InterfaceState> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Up here needs IFF_RUNNING as well: an interface that is enabled but has no operational link
    // does not count.
    out.push_back({(a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING), (a->ifa_flags & IFF_LOOPBACK) != 0,
                   a->ifa_addr && a->ifa_addr->sa_family == AF_INET});
  }
  freeifaddrs(list);
  return out;
}

// The first IPv4 address of a host name or dotted address; empty when it does not resolve.
std::string resolveIPv4(const std::string& host) {
  addrinfo hints{};
  // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return "";
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(result);
  return text;
}

// Gives whole MiB, rounded down, or -1 when the path cannot be queried, for instance because it
// does not exist yet. Free space counts blocks open to unprivileged users, not those reserved for
// root.
int statvfsMiB(const std::string& path, bool freeSpace) {
  struct statvfs st {};
  if (statvfs(path.c_str(), &st) != 0) return -1;
  unsigned long long blocks = freeSpace ? st.f_bavail : st.f_blocks;
  // Block counts are in units of f_frsize: 262144 blocks of 4096 bytes give 1024 MiB. The cap
  // keeps huge volumes from overflowing int.
  return static_cast<int>(std::min<unsigned long long>(blocks * st.f_frsize / 1048576ULL, 0x7fffffffULL));
}

}  // namespace

// An empty path brings the default location back. The directory is neither checked nor created.
void LinuxSystem::setDocumentDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().documents = path;
}

void LinuxSystem::setBundleDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().bundle = path;
}

// Passing nullopt returns to the real interfaces, while an empty list stands for a machine that
// has none.
void LinuxSystem::setInterfacesOverride(std::optional<std::vector<InterfaceState>> interfaces) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().interfaces = std::move(interfaces);
}

// Zero is a valid override and reports a full disk; a negative value returns to measuring.
void LinuxSystem::setDiskFreeSpaceOverride(int mib) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().diskFree = mib;
}

void LinuxSystem::setConfigValue(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().config[key] = value;
}

void LinuxSystem::resetConfiguration() {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().documents.clear();
  settings().bundle.clear();
  settings().interfaces.reset();
  settings().diskFree = -1;
  settings().config.clear();
}

// Takes the hardware address of the first interface that has a usable one and strips it to
// upper-case hex digits, so "0a:1b" becomes "0A1B". Loopback and all-zero addresses are skipped.
std::string LinuxSystem::getDeviceID() {
  std::error_code ec;
  // With the error code an unreadable directory gives an empty range instead of an exception, and
  // the result is "Unknown".
  for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
    if (entry.path().filename() == "lo") continue;
    std::ifstream in(entry.path() / "address");
    std::string mac;
    if (!(in >> mac) || mac.empty() || mac == "00:00:00:00:00:00") continue;
    mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
    std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return std::toupper(c); });
    return mac;
  }
  return "Unknown";
}

std::string LinuxSystem::getSystemName() {
  utsname u{};
  return uname(&u) == 0 ? u.sysname : "Unknown";
}

std::string LinuxSystem::getSystemVersion() {
  utsname u{};
  return uname(&u) == 0 ? u.release : "Unknown";
}

// This is the hardware architecture, such as x86_64; getDeviceModelDetail classifies the same
// string.
std::string LinuxSystem::getDeviceModel() {
  utsname u{};
  return uname(&u) == 0 ? u.machine : "Unknown";
}

std::string LinuxSystem::getDeviceName() {
  utsname u{};
  return uname(&u) == 0 ? u.nodename : "Unknown";
}

std::string LinuxSystem::getGLResFormat() { return "normal"; }

// Cuts the locale at the first separator: "de_DE.UTF-8" gives "de". "C.UTF-8" is cut to "C" first
// and so becomes "en", like an unset locale.
std::string LinuxSystem::getSystemLanguage() {
  std::string locale = localeText();
  std::string language = locale.substr(0, locale.find_first_of("_.@"));
  if (language.empty() || language == "C" || language == "POSIX") return "en";
  return language;
}

// Takes the part between the underscore and any encoding or modifier: "de_DE.UTF-8" gives "DE". A
// locale without an underscore, such as "C", has no country.
std::string LinuxSystem::getUserContry() {
  std::string locale = localeText();
  size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return "Unknown";
  std::string country = locale.substr(underscore + 1);
  country = country.substr(0, country.find_first_of(".@"));
  return country.empty() ? "Unknown" : country;
}

// The kernel reports whole percent, so 57 becomes 0.57. Without a BAT0 entry the result is -1,
// meaning unknown.
float LinuxSystem::checkBatteryRemain() {
  std::ifstream in("/sys/class/power_supply/BAT0/capacity");
  int percent = -1;
  if (!(in >> percent) || percent < 0) return -1.0f;
  return static_cast<float>(percent) / 100.0f;
}

float LinuxSystem::getEnvironmentBrightness() { return 0.0f; }

std::string LinuxSystem::getClientChannel() {
  std::string channel = getValueForKeyFromConfigFile("clientChannel");
  // A key stored with an empty value falls back to "0" just like a missing key.
  return channel.empty() ? "0" : channel;
}

int LinuxSystem::getDeviceModelDetail() {
  struct utsname name {};
  if (uname(&name) != 0) return 0;
  return DeviceFamilyOf(name.machine);
}

int LinuxSystem::getTotalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return -1;
  // totalram counts units of mem_unit bytes; widening before the multiplication keeps the product
  // from wrapping where the field is 32 bits wide.
  return static_cast<int>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / 1048576ULL);
}

// freeram is memory not in use at all; it leaves out page cache that the kernel could reclaim.
int LinuxSystem::getUserMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return -1;
  return static_cast<int>(static_cast<unsigned long long>(info.freeram) * info.mem_unit / 1048576ULL);
}

// Measures the file system that holds the document directory, so the figure follows
// setDocumentDirectory.
int LinuxSystem::getDiskTotalSpace() { return statvfsMiB(getAppDocumentDirectory(), false); }

int LinuxSystem::getDiskFreeSpace() {
  {
    // The block releases the lock before getAppDocumentDirectory takes the same mutex. It is not
    // recursive, so holding it across that call would deadlock.
    std::lock_guard<std::mutex> lock(settings().mutex);
    if (settings().diskFree >= 0) return settings().diskFree;
  }
  return statvfsMiB(getAppDocumentDirectory(), true);
}

std::string LinuxSystem::getIOSDocumentDirectory() { return getAppDocumentDirectory(); }

std::string LinuxSystem::getAppDocumentDirectory() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(settings().mutex);
    path = settings().documents;
  }
  // The default is worked out after the lock is released, from the copied path.
  return withoutTrailingSlash(path.empty() ? defaultDocuments() : path);
}

std::string LinuxSystem::getAppLibraryDirectory() { return getAppDocumentDirectory() + "/Library"; }

std::string LinuxSystem::getAppTmpDirectory() {
  std::error_code ec;
  // The standard library looks at TMPDIR and similar variables first and sets the error when the
  // path found is not a directory; /tmp then stands in.
  fs::path tmp = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : withoutTrailingSlash(tmp.string());
}

std::string LinuxSystem::getAppBundleDirectory() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(settings().mutex);
    path = settings().bundle;
  }
  // The default depends on the working directory at the time of the call, so changing directory
  // moves the bundle unless an override is set.
  if (path.empty()) path = fs::absolute("resources").lexically_normal().string();
  return withoutTrailingSlash(path);
}

std::string LinuxSystem::getBundlePathForFile(std::string& name) {
  // A bundle resource is named by its bare file name; nothing outside the bundle is answered.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
  std::string path = getAppBundleDirectory() + "/" + name;
  std::error_code ec;
  // Only an existing regular file yields a path; a directory of that name or a failed check gives
  // an empty string.
  return fs::is_regular_file(path, ec) ? path : "";
}

bool LinuxSystem::createDirectoryAtPath(std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // what is there afterwards. An existing directory therefore counts as success.
  return !ec && fs::is_directory(path, ec);
}

bool LinuxSystem::removeFileAtPath(std::string& path) {
  std::error_code ec;
  // Removes whole trees. A missing path removes 0 items and counts as failure. On error the count
  // is the largest unsigned value, so the test of the error code is needed too.
  bool removed = fs::remove_all(path, ec) > 0 && !ec;
  std::printf("%s%s\n", removed ? "Remove file:" : "Failed Remove file:", path.c_str());
  std::fflush(stdout);
  return removed;
}

// Lists bare names, subdirectories included but not entered, in no defined order. A directory that
// cannot be opened gives an empty list.
std::list<std::string> LinuxSystem::enumeratorFileNameInDirectory(std::string& path) {
  std::list<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path, ec)) names.push_back(entry.path().filename().string());
  return names;
}

int LinuxSystem::moveItemFromPathToPath(const std::string& from, const std::string& to) {
  std::error_code ec;
  // As on the phone: a move never replaces an existing item.
  if (fs::exists(fs::symlink_status(to, ec))) return -1;
  // A rename cannot cross file systems; such a move ends with -1 and leaves the source in place.
  fs::rename(from, to, ec);
  return ec ? -1 : 0;
}

// Directories are copied with their contents. An existing target is refused up front, since a
// recursive copy would otherwise merge into an existing directory.
int LinuxSystem::copyItemFromPathToPath(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(to, ec)) return -1;
  fs::copy(from, to, fs::copy_options::recursive, ec);
  return ec ? -1 : 0;
}

bool LinuxSystem::fileExistsAtPath(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Replaces existing content, but the parent directory must exist already.
bool LinuxSystem::creatFileAtPath(std::string& path, std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Flushing before the stream is tested brings out write errors still hidden in the buffer; a
  // failed open also ends in false.
  return static_cast<bool>(out.flush());
}

int LinuxSystem::getFileAttribute(std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    std::printf("file attributes of %s: size %lld, mode %o, modified %lld\n", path.c_str(),
                static_cast<long long>(st.st_size), static_cast<unsigned>(st.st_mode),
                static_cast<long long>(st.st_mtime));
  } else {
    std::printf("file attributes of %s: not readable\n", path.c_str());
  }
  std::fflush(stdout);
  return -1;
}

// Works on the given list alone. An up, non-loopback interface with IPv4 gives kNetworkWifi,
// whether wired or wireless; if the interfaces that are up are all loopback or lack IPv4, the
// result is kNetworkMobile.
int LinuxSystem::NetworkStateOf(const std::vector<InterfaceState>& interfaces) {
  auto up = [](const InterfaceState& i) { return i.up; };
  auto wifi = [](const InterfaceState& i) { return i.up && !i.loopback && i.ipv4; };
  if (std::none_of(interfaces.begin(), interfaces.end(), up)) return kNetworkNone;
  return std::any_of(interfaces.begin(), interfaces.end(), wifi) ? kNetworkWifi : kNetworkMobile;
}

int LinuxSystem::getNetworkState() { return NetworkStateOf(interfaceStates()); }

std::string LinuxSystem::getNetworkAddress() {
  std::string address = firstIPv4(true);
  return address.empty() ? "Unknown" : address;
}

std::string LinuxSystem::getIPAddressForHost(const std::string& host) {
  const std::string address = resolveIPv4(host);
  return address.empty() ? "Unknwon" : address;
}

// Judges by the local interfaces only and sends nothing to the host. A loopback address needs a
// loopback interface that is up, any other address a non-loopback one. The resolver is passed in,
// so the rule can run without real name lookup.
bool LinuxSystem::HostReachable(const std::vector<InterfaceState>& interfaces, const std::string& host,
                                const Resolver& resolve) {
  in_addr parsed{};
  // A resolver that finds nothing returns an empty string, which fails to parse and ends here as
  // not reachable.
  if (inet_pton(AF_INET, resolve(host).c_str(), &parsed) != 1) return false;
  // ntohl moves the first octet to the top byte, so the shift leaves 127 for the whole loopback
  // range.
  const bool loopbackAddress = (ntohl(parsed.s_addr) >> 24) == 127;
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [&](const InterfaceState& i) { return i.up && i.loopback == loopbackAddress; });
}

bool LinuxSystem::checkHostAvailable(const std::string& host) {
  return HostReachable(interfaceStates(), host, resolveIPv4);
}

std::string LinuxSystem::getNetworkProvider() { return "Unknown"; }

bool LinuxSystem::GetMacByGetAdaptersAddresses(std::string& out) {
  out = getDeviceID();
  return true;
}

void LinuxSystem::startALHttpRequestWithURL(std::string&, ALHttpRequestListener* listener) {
  notAvailable("startALHttpRequestWithURL");
  // The listener runs inside this call, so the caller must be ready for the answer before it
  // returns.
  if (listener) listener->onResponseHeaders({{"Isvalid", "false"}});
}

bool LinuxSystem::syncDownLoadFileWithURL(std::string&, std::string&) {
  notAvailable("syncDownLoadFileWithURL");
  return false;
}

void LinuxSystem::asyncDownLoadFileWithURL(std::string&, std::string&, DownloadListener* listener) {
  notAvailable("asyncDownLoadFileWithURL");
  // As with the HTTP request, the failure arrives before the call returns.
  if (listener) listener->onDownloadFailed("not available on this platform");
}

void LinuxSystem::addSystemListener(ALSystemListener*) { notAvailable("addSystemListener"); }
void LinuxSystem::removeSystemListener() {}
void LinuxSystem::disableGesture() {}
bool LinuxSystem::isGestureDisabled() { return false; }
void LinuxSystem::setGPSPrecision(float) {}
void LinuxSystem::setDistanceFilter(float) {}

void LinuxSystem::startLocationService(float, float, ALLocationListener* listener) {
  notAvailable("startLocationService");
  if (listener) listener->onLocationFailed("location service not available on this platform");
}

void LinuxSystem::stopLocationService() {}
GPSPosition LinuxSystem::getMostRecentlyLocation() { return GPSPosition{}; }

void LinuxSystem::addLocalNotification(int, std::string&, std::map<std::string, std::string>&) {
  notAvailable("addLocalNotification");
}

void LinuxSystem::addLocalNotification(std::string, bool, int, bool, std::string&) {
  notAvailable("addLocalNotification");
}

void LinuxSystem::cancelAllLocalNotification() {}
void LinuxSystem::cancelLocalNotification(std::string) {}

// Both short forms end in the five-argument overload, so the notice is printed once per request.
std::string LinuxSystem::shotScreen() { return shotScreen(0, 0, 0, 0, false); }
std::string LinuxSystem::shotScreen(bool retina) { return shotScreen(0, 0, 0, 0, retina); }

std::string LinuxSystem::shotScreen(float, float, float, float, bool) {
  notAvailable("shotScreen");
  return "";
}

std::string LinuxSystem::image2base64(char*) {
  notAvailable("image2base64");
  return "";
}

bool LinuxSystem::openAppStoreWithLink(const std::string&) {
  notAvailable("openAppStoreWithLink");
  return false;
}

// Reads only values stored through setConfigValue. A missing key and an empty value look the same
// to the caller.
std::string LinuxSystem::getValueForKeyFromConfigFile(const std::string& key) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  auto it = settings().config.find(key);
  return it == settings().config.end() ? "" : it->second;
}

std::string LinuxSystem::getCurrentDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, while localtime would share one static buffer
  // between threads.
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Seconds with a fraction, taken from the wall clock, so the value can jump when the system time
// is adjusted.
double LinuxSystem::getTimeIntervalSince1970() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void LinuxSystem::openEmailAppWithAddress(const std::string&, const std::string&) {
  notAvailable("openEmailAppWithAddress");
}

void LinuxSystem::showLoadingView() {}
void LinuxSystem::hideLoadingView() {}

// Passes on to the overload with an orientation, which reports the failure to the listener.
void LinuxSystem::createWebKit(float x, float y, float width, float height, WebKitListener* listener) {
  createWebKit(x, y, width, height, WK_OrientationNone, false, listener);
}

// No view comes into being, which is why the other webKit calls below have nothing to act on.
void LinuxSystem::createWebKit(float, float, float, float, WK_Orientation, bool, WebKitListener* listener) {
  notAvailable("createWebKit");
  if (listener) listener->onWebKitDidFailLoad("in-app browser not available on this platform");
}

void LinuxSystem::closeWebKit() {}
void LinuxSystem::webKitOpenURL(const std::string&) {}
void LinuxSystem::webKitStopOpenURL() {}
void LinuxSystem::webKitEvaluatingJavaScriptFromString(std::string&) {}
void LinuxSystem::webKitHideNavigationBar() {}
void LinuxSystem::webKitShowNavigationBar() {}
void LinuxSystem::webKitSetLoadingTimeOut(int) {}
void LinuxSystem::mapKitOpenMapView(float, float, float, float) { notAvailable("mapKitOpenMapView"); }
void LinuxSystem::mapKitCloseMapView() {}
void LinuxSystem::mapKitShowMyPosition() {}
std::string LinuxSystem::testFunction(std::string text) { return text; }
