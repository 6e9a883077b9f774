/*
 * Checks what iOSSystem answers about the device, its files, notifications, links, downloads and
 * system events. A test changes the simulated phone's shared state, calls system_ and compares the
 * returned value, the text printed to standard output or the lines in the debug log. Downloads
 * talk to a scripted server and return when they are done, while the listener's events are
 * compared after a turn of the run loop. No browser is opened here; the last test covers the
 * browser calls made without one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ALSystemLib/ALSystemFactory.h"
#include "ALSystemLib/iOSSystem.h"
#include "ScriptedServer.h"
#include "engine/Debug.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/DeviceFacts.h"
#include "ios/DeviceHardware.h"
#include "ios/LocalNotifications.h"
#include "ios/NetworkInterfaces.h"
#include "ios/NotificationCenter.h"
#include "ios/Reachability.h"
#include "ios/RunLoop.h"
#include "ios/URLOpener.h"

namespace {

namespace fs = std::filesystem;
using ios::LocalNotifications;

// Searches all entries by part of the message. When an earlier step may have logged the same text,
// clear the log first.
bool Logged(const std::string& text) {
  for (const auto& entry : eng::Debug::Entries()) {
    if (entry.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the next call already reads the new text.
void WriteBundleConfig(const std::string& xml) {
  std::ofstream(ios::AppFolders::Bundle() + "/ALSystemConfig.plist") << xml;
}

// The entries go in as they are, so they must be well-formed key and value pairs.
std::string Plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// Binary mode keeps line ends and odd bytes as written. A missing file gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The calls go straight to system_; the global system pointer is not set here.
class IOSSystemTest : public ::testing::Test {
 protected:
  eng::test::World world_;
  iOSSystem system_;
};

TEST_F(IOSSystemTest, TheFactoryOfThisFlavourMakesANewIOSSystemEachTime) {
  ALSystemFactory::createALSystem();
  ALSystem* first = ALSystem::m_spALSystem;
  ASSERT_NE(dynamic_cast<iOSSystem*>(first), nullptr);
  ALSystemFactory::createALSystem();
  // A second call replaces the global pointer but does not destroy the object it named, so a
  // pointer kept from before can still be used.
  EXPECT_NE(ALSystem::m_spALSystem, first);
  EXPECT_EQ(first->getGLResFormat(), "normal") << "the replaced instance still answers";
}

TEST_F(IOSSystemTest, DeviceFamilyCodesFromTheMachineName) {
  // The simulator's names, "x86_64" and "i386", share code 16. A bare "iPad" gives 4 while
  // "iPad4,1" gives 0, so a number that is not listed does not fall back to the code of the bare
  // name.
  const std::vector<std::pair<std::string, int>> rows = {
      {"iPhone1,1", 5}, {"iPhone3,2", 9}, {"iPhone5,2", 10}, {"iPod4,1", 14}, {"iPod5,1", 15},
      {"iPad1,2", 1},   {"iPad2,2", 2},   {"iPad3,1", 3},    {"iPad", 4},     {"iPad4,1", 0},
      {"x86_64", 16},   {"i386", 16},     {"AppleTV2,1", 0}, {"", 0}};
  for (const auto& [machine, code] : rows) {
    ios::DeviceHardware::Current().machine = machine;
    EXPECT_EQ(system_.getDeviceModelDetail(), code) << machine;
  }
}

TEST_F(IOSSystemTest, CountryIsTheLocalesKnownCountryCode) {
  // The code has to be a known country: "XX" is refused. "zh_Hans_CN" ends in a real one but still
  // gives "Unknown", because a script part stands before it.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"en_US", "US"}, {"zh_Hans_CN", "Unknown"}, {"en", "Unknown"}, {"de_XX", "Unknown"}, {"fr_FR", "FR"}};
  for (const auto& [locale, country] : rows) {
    ios::DeviceFacts::Current().localeIdentifier = locale;
    // Captured anew for each locale, since every call prints its own line, and the text is
    // compared to the letter.
    testing::internal::CaptureStdout();
    EXPECT_EQ(system_.getUserContry(), country) << locale;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Contry: " + country + "\n");
  }
}

TEST_F(IOSSystemTest, DeviceIdIsTheWifiHardwareAddressWithoutColons) {
  // Find hands out a const pointer; the cast lets the test edit the simulated interface in place.
  auto* wifi = const_cast<ios::NetworkInterfaces::Interface*>(ios::NetworkInterfaces::Find("en0"));
  ASSERT_NE(wifi, nullptr);
  // Six bytes become twelve upper-case hexadecimal digits, two for each byte.
  wifi->hardwareAddress = std::array<uint8_t, 6>{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(system_.getDeviceID(), "AABBCCDDEEFF");
  std::string out;
  EXPECT_TRUE(system_.GetMacByGetAdaptersAddresses(out));
  EXPECT_EQ(out, "AABBCCDDEEFF");
  testing::internal::CaptureStdout();
  // The second entry is the wifi interface. Once it is erased, the wifi pointer above must not be
  // used any more.
  ios::NetworkInterfaces::Current()->erase(ios::NetworkInterfaces::Current()->begin() + 1);
  EXPECT_EQ(system_.getDeviceID(), "Unknown");
  testing::internal::GetCapturedStdout();
}

TEST_F(IOSSystemTest, ConfigurationValuesAndTheirFallbacks) {
  // Without a file the channel falls back to "0", while any other key gives an empty string.
  EXPECT_EQ(system_.getClientChannel(), "0");
  EXPECT_TRUE(Logged("Cannot Find  ALSystemConfig.plist"));
  EXPECT_EQ(system_.getValueForKeyFromConfigFile("server"), "");

  WriteBundleConfig(Plist("<key>server</key><string>one</string><key>loadingTimeOut</key><integer>9</integer>"));
  // Cleared so that the next check cannot be met by a line from the calls above.
  eng::Debug::Clear();
  EXPECT_EQ(system_.getClientChannel(), "0");
  EXPECT_TRUE(Logged("Cannot Find value for clientChannel in ALSystemConfig.plist"));
  EXPECT_EQ(system_.getValueForKeyFromConfigFile("server"), "one");
  // An integer entry comes back as text.
  EXPECT_EQ(system_.getValueForKeyFromConfigFile("loadingTimeOut"), "9");
  EXPECT_EQ(system_.getValueForKeyFromConfigFile("port"), "");
  EXPECT_TRUE(Logged("Cannot Find value for port in ALSystemConfig.plist"));

  WriteBundleConfig(Plist("<key>clientChannel</key><string>appstore</string>"));
  EXPECT_EQ(system_.getClientChannel(), "appstore") << "read afresh on every call";
}

TEST_F(IOSSystemTest, NetworkStateFollowsReachabilityAndTheWifiAddress) {
  using ios::Reachability;
  auto* wifi = const_cast<ios::NetworkInterfaces::Interface*>(ios::NetworkInterfaces::Find("en0"));
  EXPECT_EQ(system_.getNetworkState(), ALSystem::kNetworkWifi);
  // The network is still reachable, so losing the wifi address turns the answer from wifi to
  // mobile.
  wifi->ipv4.clear();
  EXPECT_EQ(system_.getNetworkState(), ALSystem::kNetworkMobile);
  // With no flags set nothing is reachable, and the answer is none.
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);
  EXPECT_EQ(system_.getNetworkState(), ALSystem::kNetworkNone);
}

TEST_F(IOSSystemTest, FactsFoldersAndFiles) {
  EXPECT_EQ(system_.getSystemName(), "iPhone OS");
  EXPECT_EQ(system_.getDeviceModel(), "iPhone");
  EXPECT_EQ(system_.getTotalMemory(), 1024);
  EXPECT_EQ(system_.getUserMemory(), 800);
  EXPECT_FLOAT_EQ(system_.checkBatteryRemain(), -1.0f) << "monitoring is off";
  EXPECT_EQ(system_.getAppDocumentDirectory(), ios::AppFolders::Documents());
  EXPECT_EQ(system_.getIOSDocumentDirectory(), ios::AppFolders::Documents());
  // The path ends with the "p" of ".app".
  EXPECT_EQ(system_.getAppBundleDirectory().back(), 'p') << "no trailing slash";
  EXPECT_GT(system_.getDiskTotalSpace(), 0);
  // The app's memory and the SD card have no value here: the answers are -1 and an empty string.
  EXPECT_EQ(system_.getAppMem(), -1);
  EXPECT_EQ(system_.getSdcardRoot(), "");
  // Characters are counted, not bytes: one Chinese character is three bytes and still no name.
  const std::vector<std::pair<std::optional<std::string>, std::string>> providers = {
      {std::nullopt, "Unknown"},
      {"X", "Unknown"},
      {"Unicom", "Unicom"},
      {"\xE7\xA7\xBB", "Unknown"},
      {"\xE7\xA7\xBB\xE5\x8A\xA8", "\xE7\xA7\xBB\xE5\x8A\xA8"},
  };
  for (const auto& [carrier, shown] : providers) {
    // An absent carrier and a name of one character both give "Unknown"; two characters are enough
    // for a name, in either script.
    ios::DeviceFacts::Current().carrierName = carrier;
    EXPECT_EQ(system_.getNetworkProvider(), shown) << carrier.value_or("(none)");
  }

  std::string folder = system_.getAppDocumentDirectory() + "/a/b";
  // Neither "a" nor "b" exists yet, so the call has to create the parent folder too.
  EXPECT_TRUE(system_.createDirectoryAtPath(folder));
  std::string file = folder + "/note.txt";
  std::string content = "hello";
  EXPECT_TRUE(system_.creatFileAtPath(file, content));
  // The answer is -1 even though the file was just created, so it says nothing about whether a
  // file exists.
  EXPECT_EQ(system_.getFileAttribute(file), -1);
  EXPECT_EQ(system_.enumeratorFileNameInDirectory(folder), std::list<std::string>{"note.txt"});
  // Copy and move answer 0 for success and -1 for failure, unlike the calls around them, which
  // answer true or false.
  EXPECT_EQ(system_.copyItemFromPathToPath(file, folder + "/copy.txt"), 0);
  EXPECT_EQ(system_.copyItemFromPathToPath(file, folder + "/copy.txt"), -1) << "no copy over an existing item";
  EXPECT_EQ(system_.moveItemFromPathToPath(folder + "/copy.txt", folder + "/moved.txt"), 0);
  EXPECT_TRUE(system_.fileExistsAtPath(folder + "/moved.txt"));
  testing::internal::CaptureStdout();
  std::string top = system_.getAppDocumentDirectory() + "/a";
  // Removing "a" takes the folder with everything in it, so the second call finds nothing and
  // reports failure.
  EXPECT_TRUE(system_.removeFileAtPath(top));
  EXPECT_FALSE(system_.removeFileAtPath(top));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Remove file:" + top + "\nFailed Remove file:" + top + "\n");
}

TEST_F(IOSSystemTest, TaggedNotificationsAreCancelledByTag) {
  std::string body = "come back";
  // Moves the clock to 10 first, which shows that the fire date is a point in time and not a
  // delay: 10 + 60 = 70 below.
  ios::RunLoop::Main().Run(10);
  system_.addLocalNotification("a", true, 60, true, body);
  system_.addLocalNotification("a", false, 30, false, body);
  system_.addLocalNotification("b", false, 5, false, body);
  // A reference to the live schedule, so each cancel below shows in it without asking again.
  const auto& list = LocalNotifications::Scheduled();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_DOUBLE_EQ(list[0].fireDate, 70);
  EXPECT_TRUE(list[0].repeatDaily);
  EXPECT_TRUE(list[0].defaultSound);
  EXPECT_FALSE(list[1].defaultSound);
  EXPECT_EQ(list[0].badgeNumber, 1);
  EXPECT_EQ(list[0].userInfo, (std::map<std::string, std::string>{{"notificationTag", "a"}}));

  // A tag that nobody used leaves the schedule as it is; cancelling "a" next removes both
  // notifications that carry it.
  system_.cancelLocalNotification("c");
  EXPECT_EQ(list.size(), 3u);
  system_.cancelLocalNotification("a");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].userInfo.at("notificationTag"), "b");
  system_.cancelAllLocalNotification();
  EXPECT_TRUE(list.empty());
}

TEST_F(IOSSystemTest, NotificationWithUserInformationAndTheUnsupportedSystem) {
  std::string empty;
  // Tags live in the user information under "notificationTag". A caller who supplies that entry
  // can therefore cancel the notification by tag, as the tagged form does.
  std::map<std::string, std::string> info = {{"k", "v"}, {"notificationTag", "t"}};
  system_.addLocalNotification(3, empty, info);
  ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
  // This form has no sound argument and uses the default sound; an empty body is accepted as well.
  EXPECT_TRUE(LocalNotifications::Scheduled()[0].defaultSound);
  EXPECT_EQ(LocalNotifications::Scheduled()[0].alertBody, "");
  EXPECT_EQ(LocalNotifications::Scheduled()[0].userInfo, info);
  system_.cancelLocalNotification("t");
  EXPECT_TRUE(LocalNotifications::Scheduled().empty()) << "its own tag entry counts";

  // Where local notifications are not available, both forms schedule nothing and log a line
  // instead.
  LocalNotifications::Available() = false;
  std::string body = "x";
  system_.addLocalNotification("a", true, 1, false, body);
  system_.addLocalNotification(1, body, info);
  EXPECT_TRUE(LocalNotifications::Scheduled().empty());
  EXPECT_TRUE(Logged("This version of iOS does not support Local Notification!"));
}

TEST_F(IOSSystemTest, MailAddressCannotAddMailFields) {
  testing::internal::CaptureStdout();
  // The question mark and equals sign in the address become %3F and %3D, and the ampersand in the
  // user ID becomes %26. They stay plain text, and the link has no fields beyond the ones the call
  // writes itself. The printed line shows the raw input.
  system_.openEmailAppWithAddress("help@game.com?bcc=x@y", "u 1&subject=z");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Open email, mail address is help@game.com?bcc=x@y, user ID is u 1&subject=z\n");
  ASSERT_EQ(ios::URLOpener::Opened().size(), 1u);
  const std::string url = ios::URLOpener::Opened()[0];
  EXPECT_EQ(url,
            "mailto:help@game.com%3Fbcc%3Dx@y?cc=&bcc=&subject=%E6%9D%A5%E8%87%AAu%201%26subject%3Dz"
            "%E7%9A%84%E9%97%AE%E9%A2%98");
  EXPECT_EQ(url.find("bcc=x"), std::string::npos);

  // With no application for the scheme the call logs a line and opens nothing, so the count stays
  // at the one link from before.
  ios::URLOpener::Schemes().erase("mailto");
  testing::internal::CaptureStdout();
  system_.openEmailAppWithAddress("help@game.com", "u1");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Logged("Cannot open the mail application: no application handles mailto addresses."));
  EXPECT_EQ(ios::URLOpener::Opened().size(), 1u);
}

TEST_F(IOSSystemTest, OpenLinkOnlyWhenTheSystemCanOpenIt) {
  EXPECT_TRUE(system_.openAppStoreWithLink("itms-apps://itunes.example/app/1"));
  EXPECT_TRUE(Logged("UIApplication openURL succeed! "));
  // Text that the system cannot open gives false and is not passed on, so the list below holds
  // just the first link.
  EXPECT_FALSE(system_.openAppStoreWithLink("nothing here"));
  EXPECT_EQ(ios::URLOpener::Opened(), std::vector<std::string>{"itms-apps://itunes.example/app/1"});
}

TEST_F(IOSSystemTest, SyncDownloadWritesTheTextOrSaysWhy) {
  ScriptedServer server({"HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello\nworld"});
  std::string url = server.url();
  std::string save = ios::AppFolders::Documents() + "/page.txt";
  // The old content is longer than the reply, so any bytes left over would show if the file were
  // not cut before writing.
  std::ofstream(save) << "an older and longer file";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(system_.syncDownLoadFileWithURL(url, save));
  // The body is also printed, followed by a line end of its own.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\nworld\n");
  EXPECT_EQ(ReadWholeFile(save), "hello\nworld");

  ScriptedServer second({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"});
  url = second.url();
  // The transfer itself succeeds here; the missing folder alone makes the result false.
  std::string nowhere = ios::AppFolders::Documents() + "/missing/page.txt";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(system_.syncDownLoadFileWithURL(url, nowhere)) << "the save file cannot be opened";
  testing::internal::GetCapturedStdout();

  std::string offMachine = "http://192.0.2.1/page";
  EXPECT_FALSE(system_.syncDownLoadFileWithURL(offMachine, save));
  EXPECT_TRUE(Logged("sync Download File error:\nURL:http://192.0.2.1/page"));
  // The file is opened for writing after the transfer has succeeded, so a failure cannot empty it.
  EXPECT_EQ(ReadWholeFile(save), "hello\nworld") << "a failed transfer leaves the file";
}

TEST_F(IOSSystemTest, SyncDownloadWritesABodyUpToItsFirstZeroByte) {
  // The length is given because the text holds a zero byte, which would otherwise end it. The
  // literal is split after "\xff" so that the "a" is not read as another hexadecimal digit.
  ScriptedServer server(
      {std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n") + std::string("\xff"
                                                                                                      "a\0bc",
                                                                                                      5)});
  std::string url = server.url();
  std::string save = ios::AppFolders::Documents() + "/raw.bin";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(system_.syncDownLoadFileWithURL(url, save));
  testing::internal::GetCapturedStdout();
  // Of the five bytes received, the two before the zero reach the file, and the call still reports
  // success.
  EXPECT_EQ(ReadWholeFile(save),
            "\xff"
            "a");
}

// Keeps the values of each kind of event, so a test sees both how many came and what they carried.
// Plain system events are ignored.
class EventJournal : public ALSystem::ALSystemListener {
 public:
  void onNetworkStateChanged(int previous, int now) override { changes.emplace_back(previous, now); }
  void onSystemEvent(int) override {}
  void onBatteryLow(float level) override { low.push_back(level); }
  void onMemoryWarning() override { ++memory; }
  std::vector<std::pair<int, int>> changes;
  std::vector<float> low;
  int memory = 0;
};

TEST_F(IOSSystemTest, OneSystemListenerAtATimeAndNothingAfterRemove) {
  using ios::Reachability;
  EventJournal first, second;
  system_.addSystemListener(&first);
  // Adding a second listener replaces the first, which hears nothing from then on.
  system_.addSystemListener(&second);
  // Adding a listener switches battery monitoring on; without one the level reads -1.
  EXPECT_FLOAT_EQ(system_.checkBatteryRemain(), 0.8f) << "monitoring is on";
  ios::DeviceHardware::Current().SetBatteryLevel(0.1f);
  ios::NotificationCenter::Default().Post(ios::NotificationCenter::kMemoryWarning);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);
  // Lets the run loop deliver what is waiting before the counts are read.
  ios::RunLoop::Main().Run(0);
  EXPECT_TRUE(first.low.empty());
  EXPECT_EQ(first.memory, 0);
  EXPECT_EQ(second.low, std::vector<float>{0.1f});
  EXPECT_EQ(second.memory, 1);
  EXPECT_EQ(second.changes, (std::vector<std::pair<int, int>>{{1, 0}}));

  system_.removeSystemListener();
  // The same three triggers as before, followed by another turn of the loop, so an event that
  // still got through would change a count.
  ios::DeviceHardware::Current().SetBatteryLevel(0.05f);
  ios::NotificationCenter::Default().Post(ios::NotificationCenter::kMemoryWarning);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, Reachability::Reachable);
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(second.low.size(), 1u);
  EXPECT_EQ(second.memory, 1);
  EXPECT_EQ(second.changes.size(), 1u);
}

TEST_F(IOSSystemTest, OperationsWithoutABrowserWriteTheirLine) {
  testing::internal::CaptureStdout();
  // Opening and stopping print a line when there is no browser. The script call and the time-out
  // setter return silently, and none of the four creates a browser.
  system_.webKitOpenURL("http://127.0.0.1/x");
  system_.webKitStopOpenURL();
  std::string script = "f()";
  system_.webKitEvaluatingJavaScriptFromString(script);
  system_.webKitSetLoadingTimeOut(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Webview does not open, cancel open URL: http://127.0.0.1/x\nWebview does not open, cancel Stop URL\n");
  EXPECT_EQ(system_.webKit(), nullptr);
}

}  // namespace
