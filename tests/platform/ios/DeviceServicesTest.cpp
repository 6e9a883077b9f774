/*
 * Checks the device services under ios: sandbox folders, battery, notifications, reachability and
 * host names. They are reached through static functions or shared instances, so each test first
 * makes a World, and several check that a new World or ResetEngine drops what was set.
 * Reachability changes arrive on a turn of the main run loop, while notifications run their
 * observers within Post.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/Reset.h"
#include "engine/test/World.h"
#include "ios/AppFolders.h"
#include "ios/DeviceHardware.h"
#include "ios/HostNames.h"
#include "ios/NotificationCenter.h"
#include "ios/Reachability.h"
#include "ios/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using namespace ios;

TEST(AppFoldersTest, ASandboxTreeThatAResetRemoves) {
  // Kept outside the block so the first World's folder can be looked for after that World has
  // ended.
  std::string home;
  {
    eng::test::World world;
    home = AppFolders::Home();
    EXPECT_TRUE(fs::is_directory(AppFolders::Documents()));
    EXPECT_TRUE(fs::is_directory(AppFolders::Library()));
    EXPECT_TRUE(fs::is_directory(AppFolders::Bundle()));
    EXPECT_EQ(AppFolders::Temporary(), home + "/tmp/");
    EXPECT_EQ(AppFolders::Documents(), home + "/Documents");
    std::ofstream(AppFolders::Bundle() + "/ALSystemConfig.plist") << "x";
    EXPECT_EQ(AppFolders::BundlePathForResource("ALSystemConfig.plist"),
              AppFolders::Bundle() + "/ALSystemConfig.plist");
    // An absent file, an empty name and names made of or passing through dot folders all give an
    // empty string, not a path.
    for (const char* absent : {"missing.png", "", "..", "../Documents", "."})
      EXPECT_EQ(AppFolders::BundlePathForResource(absent), "") << absent;
  }
  eng::test::World world;
  EXPECT_FALSE(fs::exists(home));
  EXPECT_NE(AppFolders::Home(), home);
}

TEST(DeviceHardwareTest, BatteryIsUnknownUntilMonitoredAndPostsItsChanges) {
  eng::test::World world;
  auto& device = DeviceHardware::Current();
  int posts = 0;
  NotificationCenter::Default().AddObserver(NotificationCenter::kBatteryLevelChanged, [&] { ++posts; });
  EXPECT_EQ(device.BatteryLevel(), -1.0f);
  device.SetBatteryLevel(0.5f);
  // A level set while monitoring is off is kept but not announced; it shows once monitoring
  // starts. Turning monitoring on posts nothing either, as the count is only 1 after the next
  // change.
  EXPECT_EQ(posts, 0);
  device.SetBatteryMonitoring(true);
  EXPECT_EQ(device.BatteryLevel(), 0.5f);
  device.SetBatteryLevel(0.1f);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(device.BatteryLevel(), 0.1f);
}

TEST(NotificationCenterTest, ObserversByNameInOrderUntilRemovedOrReset) {
  eng::test::World world;
  auto& center = NotificationCenter::Default();
  std::vector<int> calls;
  const auto first = center.AddObserver(NotificationCenter::kMemoryWarning, [&] { calls.push_back(1); });
  center.AddObserver(NotificationCenter::kMemoryWarning, [&] { calls.push_back(2); });
  center.AddObserver(NotificationCenter::kBatteryLevelChanged, [&] { calls.push_back(3); });
  center.Post(NotificationCenter::kMemoryWarning);
  center.RemoveObserver(first);
  // An id that was never handed out is ignored.
  center.RemoveObserver(999);
  center.Post(NotificationCenter::kMemoryWarning);
  // The first post runs observers 1 and 2 in the order they were added, the second only 2.
  // Observer 3 listens to another name.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  eng::ResetEngine();
  EXPECT_EQ(center.ObserverCount(NotificationCenter::kMemoryWarning), 0u);
}

TEST(ReachabilityWatchTest, EachChangeRunsTheWatchOnATurnUntilUnwatched) {
  eng::test::World world;
  EXPECT_EQ(Reachability::FlagsFor(Reachability::kLinkLocalAddress), Reachability::Reachable);
  std::vector<std::optional<uint32_t>> seen;
  Reachability::Watch(Reachability::kLinkLocalAddress, [&](std::optional<uint32_t> f) { seen.push_back(f); });
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);
  Reachability::SetFlags(Reachability::kZeroAddress, 0u);  // not watched
  EXPECT_TRUE(seen.empty());                               // only on a turn
  RunLoop::Main().Run(0);
  Reachability::SetFlags(Reachability::kLinkLocalAddress, 0u);  // same flags still count
  Reachability::SetFlags(Reachability::kLinkLocalAddress, std::nullopt);
  RunLoop::Main().Run(0);
  // The first turn delivers 0. The two later changes are not merged, but both calls see the flags
  // as they stand on the turn, hence no value twice and not 0 followed by none.
  EXPECT_EQ(seen, (std::vector<std::optional<uint32_t>>{0u, std::nullopt, std::nullopt}));
  Reachability::SetFlags(Reachability::kLinkLocalAddress, Reachability::Reachable);
  Reachability::Unwatch(Reachability::kLinkLocalAddress);
  RunLoop::Main().Run(0);
  // Unwatching also drops the change that was still waiting for a turn.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(HostNamesTest, OnlyLocalhostGoesToTheResolver) {
  eng::test::World world;
  EXPECT_EQ(HostNames::HostName(), "MyPhone");
  EXPECT_EQ(HostNames::Resolve("MyPhone.local"), (std::vector<std::string>{"192.168.1.23"}));
  const auto local = HostNames::Resolve("localhost");
  ASSERT_FALSE(local.empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(local.front().rfind("127.", 0), 0u);
  EXPECT_TRUE(HostNames::Resolve("example.com").empty());
  HostNames::SetAddresses("game.test", {"10.0.0.1"});
  // HostName returns a reference, so assigning to it renames the device until the reset.
  HostNames::HostName() = "MyPad";
  EXPECT_EQ(HostNames::Resolve("game.test").front(), "10.0.0.1");
  eng::ResetEngine();
  EXPECT_TRUE(HostNames::Resolve("game.test").empty());
  EXPECT_EQ(HostNames::HostName(), "MyPhone");
}

}  // namespace
