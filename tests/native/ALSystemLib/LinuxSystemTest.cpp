/*
 * Exercises LinuxSystem through its static settings and its instance methods. A test sets a
 * folder, an interface list or a free-space figure on the class, then reads the result back
 * through an object, so the settings are shared by each LinuxSystem in the process and the fixture
 * clears them around every test. The network and host rules are also called directly with
 * hand-made interface lists, which makes their outcome independent of the machine. The bundle and
 * file tests work on real files under the temporary directory and remove them at the end.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ALSystemLib/ALSystemFactory.h"
#include "ALSystemLib/LinuxSystem.h"

namespace {

class LinuxSystemTest : public ::testing::Test {
 protected:
  // The configuration is static and outlives any one LinuxSystem object, so it is reset on both
  // sides of a test: before, in case something else left settings behind, and after, so that none
  // leak onward.
  void SetUp() override { LinuxSystem::resetConfiguration(); }
  void TearDown() override { LinuxSystem::resetConfiguration(); }
};

TEST_F(LinuxSystemTest, FactoryPublishesAndReplacesTheInstance) {
  EXPECT_EQ(ALSystem::m_spALSystem, nullptr);
  ALSystemFactory::createALSystem();
  ALSystem* first = ALSystem::m_spALSystem;
  ASSERT_NE(first, nullptr);
  ALSystemFactory::createALSystem();
  EXPECT_NE(ALSystem::m_spALSystem, first);
  // Replacing the published instance leaves the earlier object usable: a caller that kept the old
  // pointer can still call through it. That also gives the inequality above its meaning, since a
  // live object's address cannot be reused for the second one.
  EXPECT_EQ(first->testFunction("still alive"), "still alive");
}

TEST_F(LinuxSystemTest, FoldersComeWithoutATrailingSlashAndFollowTheSettings) {
  LinuxSystem system;
  // Two trailing slashes here and one below: the whole run is stripped, not just the last
  // character.
  LinuxSystem::setDocumentDirectory("/data/docs//");
  LinuxSystem::setBundleDirectory("/opt/game/resources/");
  EXPECT_EQ(system.getAppDocumentDirectory(), "/data/docs");
  EXPECT_EQ(system.getIOSDocumentDirectory(), "/data/docs");
  EXPECT_EQ(system.getAppBundleDirectory(), "/opt/game/resources");
  // An empty setting does not come back as an empty path; the getter falls back to a folder of its
  // own, which also has no trailing slash.
  LinuxSystem::setDocumentDirectory("");
  std::string fallback = system.getAppDocumentDirectory();
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback.back(), '/');
}

// A loopback-only machine still reaches a local update server, so it is not "no network".
TEST_F(LinuxSystemTest, TheNetworkStateFollowsTheInterfacesThatAreUp) {
  using I = LinuxSystem::InterfaceState;
  // Each interface is given as up, loopback, has IPv4. Wifi needs one non-loopback interface with
  // both up and IPv4 true; the two halves spread over different interfaces do not count, as the
  // last row shows. Failing that, any interface that is up in these rows gives Mobile.
  const struct {
    const char* name;
    std::vector<I> interfaces;
    int state;
  } machines[] = {
      {"nothing at all", {}, ALSystem::kNetworkNone},
      {"loopback down", {{false, true, true}}, ALSystem::kNetworkNone},
      {"loopback only", {{true, true, true}}, ALSystem::kNetworkMobile},
      {"another interface without IPv4", {{true, true, true}, {true, false, false}}, ALSystem::kNetworkMobile},
      {"another interface with IPv4",
       {{true, true, true}, {true, false, false}, {true, false, true}},
       ALSystem::kNetworkWifi},
      {"its IPv4 address on an interface that is down",
       {{true, true, true}, {false, false, true}},
       ALSystem::kNetworkMobile},
  };
  LinuxSystem system;
  for (const auto& machine : machines) {
    // The rule is checked twice per row: as a pure function of the list, then through the
    // override, which proves that getNetworkState feeds the same list to the same rule.
    EXPECT_EQ(LinuxSystem::NetworkStateOf(machine.interfaces), machine.state) << machine.name;
    LinuxSystem::setInterfacesOverride(machine.interfaces);
    EXPECT_EQ(system.getNetworkState(), machine.state) << machine.name;
  }
  // Passing nullopt ends the override and brings back the real interfaces. An empty vector would
  // not do that: it stands for a machine with no interfaces, as in the first row.
  LinuxSystem::setInterfacesOverride(std::nullopt);
  EXPECT_NE(system.getNetworkState(), ALSystem::kNetworkNone) << "this machine has loopback up at least";
}

TEST_F(LinuxSystemTest, FreeSpaceCanBeFixed) {
  LinuxSystem system;
  LinuxSystem::setDocumentDirectory(std::filesystem::temp_directory_path().string());
  EXPECT_GE(system.getDiskFreeSpace(), 0);
  EXPECT_GE(system.getDiskTotalSpace(), system.getDiskFreeSpace());
  // The override replaces only the free figure. The total is still read from the document
  // directory, so it turns to -1 below once that folder does not exist.
  LinuxSystem::setDiskFreeSpaceOverride(12);
  EXPECT_EQ(system.getDiskFreeSpace(), 12);
  LinuxSystem::setDocumentDirectory("/no/such/folder");
  EXPECT_EQ(system.getDiskTotalSpace(), -1);
}

TEST_F(LinuxSystemTest, BundleLookupStaysInsideTheBundle) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  auto bundle = std::filesystem::temp_directory_path() / ("alsystem-bundle-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle / "update.ru") << "{}";
  LinuxSystem::setBundleDirectory(bundle.string());
  LinuxSystem system;
  // Only the first name is a file in the bundle. The parent-relative names and the empty name give
  // an empty string just like a missing file, although ".." and the bundle folder itself do exist
  // on disk.
  for (std::string name : {"update.ru", "../etc/passwd", "..", "", "missing.txt"}) {
    std::string expected = name == "update.ru" ? (bundle / "update.ru").string() : "";
    EXPECT_EQ(system.getBundlePathForFile(name), expected) << name;
  }
  std::filesystem::remove_all(bundle);
}

// The hosts go through the rule by name: this machine's resolver answers for the address and
// for localhost; the named hosts, which need a name server, resolve as one would answer them.
TEST_F(LinuxSystemTest, ALoopbackHostIsReachableWhateverTheOtherInterfacesSay) {
  using I = LinuxSystem::InterfaceState;
  const std::string namedHost = "updates.example.com";
  const std::string unknownHost = "nowhere.invalid";
  // The resolver's contract is an address on success and an empty string on failure. The lambda
  // answers the two named hosts itself, so the test needs no name server.
  const LinuxSystem::Resolver resolve = [&](const std::string& host) {
    if (host == namedHost) return std::string("192.0.2.10");
    if (host == unknownHost) return std::string();
    const std::string address = LinuxSystem().getIPAddressForHost(host);
    // The misspelt literal is the exact text compared with the lookup's failure result, so
    // correcting it only here would let a failed lookup pass as an address.
    return address == "Unknwon" ? std::string() : address;
  };
  const std::string hosts[] = {"127.0.0.1", "localhost", namedHost, unknownHost};
  // The four expected values follow the order of the hosts array above. Only the first two
  // interface fields, up and loopback, are given; the third keeps its default.
  const struct {
    const char* name;
    std::vector<I> interfaces;
    std::array<bool, 4> reachable;
  } states[] = {
      {"loopback only", {{true, true}, {false, false}}, {true, true, false, false}},
      {"loopback and one more", {{true, true}, {true, false}}, {true, true, true, false}},
      {"none up", {{false, true}, {false, false}}, {false, false, false, false}},
  };
  for (const auto& state : states) {
    for (size_t h = 0; h < std::size(hosts); ++h) {
      EXPECT_EQ(LinuxSystem::HostReachable(state.interfaces, hosts[h], resolve), state.reachable[h])
          << state.name << ", " << hosts[h];
    }
  }
  // The same over this machine's interfaces, stood in for.
  LinuxSystem::setInterfacesOverride(std::vector<I>{{true, true, true}});
  LinuxSystem system;
  EXPECT_TRUE(system.checkHostAvailable("127.0.0.1"));
  EXPECT_TRUE(system.checkHostAvailable("localhost"));
  EXPECT_FALSE(system.checkHostAvailable("192.0.2.10"));
}

TEST_F(LinuxSystemTest, TheDeviceModelIsACodeOfTheFamilyTable) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  const std::string machine = name.machine;
  // A desktop machine reads as the phone's simulator, or as no family at all.
  EXPECT_EQ(LinuxSystem().getDeviceModelDetail(), machine == "x86_64" || machine == "i386" ? 16 : 0) << machine;
}

TEST_F(LinuxSystemTest, FileOperationsReportTheirOutcome) {
  auto root = std::filesystem::temp_directory_path() / ("alsystem-files-test-" + std::to_string(getpid()));
  // Leftovers must go first: an old copy.txt or moved.txt would make the copy and move below
  // refuse.
  std::filesystem::remove_all(root);
  LinuxSystem system;
  std::string nested = (root / "a/b").string();
  EXPECT_TRUE(system.createDirectoryAtPath(nested));
  std::string file = (root / "a/f.txt").string();
  std::string content = "hello";
  EXPECT_TRUE(system.creatFileAtPath(file, content));
  std::string folder = (root / "a").string();
  auto names = system.enumeratorFileNameInDirectory(folder);
  // Directory listing order is unspecified, so the names are sorted before comparison. The list
  // holds bare names of direct children, with the subfolder b beside the file.
  names.sort();
  EXPECT_EQ(names, (std::list<std::string>{"b", "f.txt"}));
  EXPECT_EQ(system.copyItemFromPathToPath(file, (root / "copy.txt").string()), 0);
  EXPECT_EQ(system.copyItemFromPathToPath(file, (root / "copy.txt").string()), -1) << "no overwrite";
  EXPECT_EQ(system.moveItemFromPathToPath((root / "copy.txt").string(), (root / "moved.txt").string()), 0);
  EXPECT_EQ(system.moveItemFromPathToPath((root / "none").string(), (root / "x").string()), -1);
  // Onto an existing file, as on the phone: refused, both left as they were.
  EXPECT_EQ(system.moveItemFromPathToPath(file, (root / "moved.txt").string()), -1);
  EXPECT_TRUE(system.fileExistsAtPath(file));
  EXPECT_TRUE(system.fileExistsAtPath((root / "moved.txt").string()));
  std::string top = root.string();
  // The folder still has content here, so removal takes the whole tree. The second call returns
  // false because nothing is left at that path.
  EXPECT_TRUE(system.removeFileAtPath(top));
  EXPECT_FALSE(system.removeFileAtPath(top));
}

}  // namespace
