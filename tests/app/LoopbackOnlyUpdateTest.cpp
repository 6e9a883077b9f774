// The client on a machine whose only network is loopback: in a network namespace of its own,
// where nothing but the loopback interface is up, the pre-login update asks the local game
// server's update files, named by host name, and completes, and the login goes on to the
// server list. Skipped where the test may not make a network namespace.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WalkTest.h"

namespace {

namespace fs = std::filesystem;

// Game time enough for the update and the server list; the client stops there.
constexpr int kSeconds = 8;

// Brings the loopback interface up, as `ip link set lo up` does; the reason when it cannot.
std::string LoopbackUp() {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return std::string("no socket: ") + std::strerror(errno);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  std::string failed;
  if (::ioctl(s, SIOCGIFFLAGS, &request) != 0) {
    failed = std::string("cannot read the loopback interface: ") + std::strerror(errno);
  } else {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(s, SIOCSIFFLAGS, &request) != 0)
      failed = std::string("cannot bring the loopback interface up: ") + std::strerror(errno);
  }
  ::close(s);
  return failed;
}

// The names of the interfaces that are up.
std::set<std::string> InterfacesUp() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return names;
  for (ifaddrs* a = list; a; a = a->ifa_next)
    if (a->ifa_flags & IFF_UP) names.insert(a->ifa_name);
  ::freeifaddrs(list);
  return names;
}

TEST(LoopbackOnlyUpdateTest, ThePreLoginUpdateAsksTheLocalUpdateServerAndCompletes) {
  const fs::path data = fs::temp_directory_path() / ("loopback-only-update-" + std::to_string(::getpid()));
  fs::remove_all(data);
  std::string refused;
  std::set<std::string> up;
  std::string out;
  int status = -1;
  int32_t lists = 0;
  // Only this thread enters the namespace; the server's threads and the client it starts are
  // in it with it, the rest of the test program is not.
  std::thread inside([&] {
    if (::unshare(CLONE_NEWNET) != 0) {
      refused = std::string("no network namespace of its own: ") + std::strerror(errno);
      return;
    }
    if (refused = LoopbackUp(); !refused.empty()) return;
    up = InterfacesUp();
    GameServer server(WalkTest::Options(true));
    WalkTest::PointAt(data, server.BaseUrl());
    // The update server by name, as a local one is set up.
    std::ofstream(data / "settings" / "login.txt")
        << "server_list_url=" << server.BaseUrl() << GameServer::ServerListPath << "\n"
        << "update_server_url=http://localhost:" << server.port() << "/update/\n"
        << "update_server_root=card/\n"
        << "notice_url=" << server.BaseUrl() << "/notice.html\n";
    status = WalkTest::RunClient(data, "--verbose", out, kSeconds);
    lists = server.ListRequests();
  });
  inside.join();
  fs::remove_all(data);
  if (!refused.empty()) GTEST_SKIP() << refused;

  EXPECT_EQ(up, std::set<std::string>{"lo"});
  EXPECT_EQ(status, 0) << out;
  // The check was answered (nothing to update) and the update finished, then the list came.
  EXPECT_TRUE(WalkTest::InOrder(out, {"Update event 10018", "Update event 10010", "Requesting the server list from"}));
  EXPECT_EQ(out.find("Update event 10020"), std::string::npos) << "a failed check\n" << out;
  EXPECT_EQ(lists, 1) << out;
}

}  // namespace
