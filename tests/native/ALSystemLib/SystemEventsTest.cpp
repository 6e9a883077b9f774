#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ALSystemLib/ALSystemEvent.h"
#include "ALSystemLib/NetworkListener.h"
#include "ALSystemLib/UIDeviceHelper.h"
#include "base/Md5.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/DeviceHardware.h"
#include "ios/HostNames.h"
#include "ios/NetworkInterfaces.h"
#include "ios/NotificationCenter.h"
#include "ios/Reachability.h"
#include "ios/RunLoop.h"

namespace {

using ios::Reachability;

// Keeps callbacks in arrival order so that tests can compare whole sequences; general system
// events are ignored.
class Journal : public ALSystem::ALSystemListener {
 public:
  void onNetworkStateChanged(int previous, int now) override { changes.emplace_back(previous, now); }
  void onSystemEvent(int) override {}
  void onBatteryLow(float level) override { low.push_back(level); }
  void onMemoryWarning() override { ++memory; }
  std::vector<std::pair<int, int>> changes;
  std::vector<float> low;
  int memory = 0;
};

// Edits the current interface list in place. The list is optional and is dereferenced unchecked,
// so it must be present when this is called. Absent means the interface stays listed but has no
// IPv4 address.
void SetWifiAddress(bool present) {
  for (auto& i : *ios::NetworkInterfaces::Current())
    if (i.name == ios::NetworkInterfaces::kWifi)
      i.ipv4 = present ? std::vector<std::string>{"192.168.1.23"} : std::vector<std::string>{};
}

TEST(SystemEventsTest, LowBatteryBelowOneFifthAndEveryMemoryWarning) {
  eng::test::World world;
  Journal journal;
  ALSystemEvent events;
  events.addSystemEventObserver(&journal);
  events.addSystemEventObserver(&journal);  // still one subscription each
  auto& device = ios::DeviceHardware::Current();
  EXPECT_TRUE(device.batteryMonitoring());
  // The limit is strict: 0.19 is reported and 0.2 is not. The negative level also counts as low,
  // because it is simply below the limit.
  for (float level : {0.19f, -1.0f, 0.2f, 0.5f}) device.SetBatteryLevel(level);
  EXPECT_EQ(journal.low, (std::vector<float>{0.19f, -1.0f}));
  ios::NotificationCenter::Default().Post(ios::NotificationCenter::kMemoryWarning);
  ios::NotificationCenter::Default().Post(ios::NotificationCenter::kMemoryWarning);
  EXPECT_EQ(journal.memory, 2);
  events.removeSystemEventObserver();
  // After removal neither a low level nor a memory warning reaches the journal, yet battery
  // monitoring on the device stays switched on.
  device.SetBatteryLevel(0.1f);
  ios::NotificationCenter::Default().Post(ios::NotificationCenter::kMemoryWarning);
  EXPECT_EQ(journal.low.size(), 2u);
  EXPECT_EQ(journal.memory, 2);
  EXPECT_TRUE(device.batteryMonitoring());
}

TEST(SystemEventsTest, NetworkStateFromReachabilityAndTheWifiAddress) {
  eng::test::World world;
  struct Case {
    uint32_t flags;
    bool wifi;
    int state;
  };
  // Reachable flags give 1 with a Wi-Fi address and 2 without one. A required connection, or no
  // flags at all, gives 0 even though the Wi-Fi address is there, so the flags are decisive before
  // the address matters.
  for (const Case& c : std::vector<Case>{{Reachability::Reachable, true, 1},
                                         {Reachability::Reachable, false, 2},
                                         {Reachability::Reachable | Reachability::IsWWAN, false, 2},
                                         {Reachability::Reachable | Reachability::ConnectionRequired, true, 0},
                                         {0, true, 0}}) {
    Reachability::SetFlags(Reachability::kLinkLocalAddress, c.flags);
    SetWifiAddress(c.wifi);
    EXPECT_EQ(NetworkListener::ComputeState(), c.state) << c.flags << " " << c.wifi;
  }
  // No value means the flags could not be obtained, unlike the plain 0 in the table. The state is
  // 0 both times, but this case also prints a message, hence the capture.
  Reachability::SetFlags(Reachability::kLinkLocalAddress, std::nullopt);
  testing::internal::CaptureStdout();
  EXPECT_EQ(NetworkListener::ComputeState(), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not recover network reachability flags"),
            std::string::npos);
}

TEST(SystemEventsTest, ReachabilityChangesGivePreviousAndNewUntilRemoved) {
  eng::test::World world;
  Journal journal;
  auto& listener = NetworkListener::sharedNetworkListener();
  listener.addNetworkWatcher(&journal);
  // The world starts with Wi-Fi reachable, so the watcher begins from state 1, which becomes the
  // previous value of the first change.
  EXPECT_EQ(listener.currentNetState(), 1);
  // The address goes before the flags change, so the state computed for that change is already 2.
  SetWifiAddress(false);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, Reachability::Reachable);
  ios::RunLoop::Main().Run(0);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);
  ios::RunLoop::Main().Run(0);
  // Setting the same flags again still produces a callback, recorded as {0, 0}: listeners can be
  // called with equal previous and new states. Turning the loop after each step keeps the three
  // notifications apart.
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(journal.changes, (std::vector<std::pair<int, int>>{{1, 2}, {2, 0}, {0, 0}}));
  // The listener is shared and outlives this local journal, so the journal has to be unregistered
  // before the test ends.
  listener.removeNetworkWatcher(&journal);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, Reachability::Reachable);
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(journal.changes.size(), 3u);
}

TEST(SystemEventsTest, HostNamesAddressesAndReachability) {
  eng::test::World world;
  ios::HostNames::HostName() = "MyPad";
  ios::HostNames::SetAddresses("MyPad.local", {"192.168.1.40"});
  // The helper adds ".local" to the bare host name, and the local address is then looked up under
  // that full name.
  EXPECT_EQ(UIDeviceHelper::hostname(), "MyPad.local");
  EXPECT_EQ(UIDeviceHelper::localIPAddress(), "192.168.1.40");
  EXPECT_EQ(UIDeviceHelper::localWiFiIPAddress(), "192.168.1.23");

  testing::internal::CaptureStderr();
  // This host fails at name resolution, which is reported on stderr. The next one resolves but has
  // no reachability flags for its address, so it is unavailable too.
  EXPECT_FALSE(UIDeviceHelper::checkHostAvailable("nowhere.test"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "resolv\n");
  ios::HostNames::SetAddresses("game.test", {"10.0.0.7"});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(UIDeviceHelper::checkHostAvailable("game.test"));  // no flags for it
  testing::internal::GetCapturedStdout();
  // Flags are registered under the resolved address, not the host name: the check resolves first
  // and then asks about 10.0.0.7.
  Reachability::SetFlags("10.0.0.7", Reachability::Reachable);
  EXPECT_TRUE(UIDeviceHelper::checkHostAvailable("game.test"));
  EXPECT_EQ(UIDeviceHelper::getIPAddressForHost("game.test"), "10.0.0.7");

  sockaddr_in address{};
  EXPECT_FALSE(UIDeviceHelper::addressFromString(std::nullopt, &address));
  EXPECT_FALSE(UIDeviceHelper::addressFromString(std::string(), &address));
  // A missing string, an empty one and an incomplete dotted address are all refused; only the full
  // four-part form is accepted.
  EXPECT_FALSE(UIDeviceHelper::addressFromString(std::string("10.0.0"), &address));
  ASSERT_TRUE(UIDeviceHelper::addressFromString(std::string("10.0.0.7"), &address));
  // The port is stored in network byte order, and the formatter must convert it back to print
  // 8080.
  address.sin_port = htons(8080);
  EXPECT_EQ(UIDeviceHelper::stringFromAddress(reinterpret_cast<sockaddr*>(&address)), "10.0.0.7:8080");
  sockaddr other{};
  other.sa_family = AF_INET6;
  // Only the family is set here; an address that is not IPv4 gives no string.
  EXPECT_EQ(UIDeviceHelper::stringFromAddress(&other), std::nullopt);
}

TEST(SystemEventsTest, HardwareAddressAndTheIdentifiersBuiltOnIt) {
  eng::test::World world;
  EXPECT_EQ(UIDeviceHelper::macaddress(), "02:1A:2B:3C:4D:5E");
  // The hash covers the address text exactly as returned, colons and capitals included, so a
  // change in that format would change the identifier.
  EXPECT_EQ(UIDeviceHelper::uniqueGlobalDeviceIdentifier(), base::Md5::Hex(base::Md5::Of("02:1A:2B:3C:4D:5E")));
  // The bundle identifier is appended to the address before hashing, which ties this identifier to
  // the app as well as the device.
  EXPECT_EQ(UIDeviceHelper::uniqueDeviceIdentifier(),
            base::Md5::Hex(base::Md5::Of(std::string("02:1A:2B:3C:4D:5E") + ios::AppFolders::kBundleIdentifier)));
  // Without an interface list the address is absent rather than empty, and the error line goes to
  // stdout.
  ios::NetworkInterfaces::Current() = std::nullopt;
  testing::internal::CaptureStdout();
  EXPECT_EQ(UIDeviceHelper::macaddress(), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error\n");
}

}  // namespace
