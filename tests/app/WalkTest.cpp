#include "WalkTest.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ServerOptions WalkTest::Options(bool readyGuest, int32_t serverState) {
  ServerOptions options;
  options.serverState = serverState;
  options.readyGuest = readyGuest;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

WalkTest::WalkTest(ServerOptions options, const std::string& folderName) : server(std::move(options)) {
  data = fs::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "settings");
  std::ofstream(data / "settings" / "login.txt") << "server_list_url=" << server.BaseUrl() << "/serverlist.txt\n"
                                                 << "update_server_url=" << server.BaseUrl() << "/update/\n"
                                                 << "update_server_root=card/\n"
                                                 << "notice_url=" << server.BaseUrl() << "/notice.html\n";
}

WalkTest::~WalkTest() { fs::remove_all(data); }

int WalkTest::Walk(const std::string& walkArgument, std::string& out, int seconds) const {
  const std::string command = std::string("'") + CARDCLIENT_PATH + "' " + walkArgument + " --seconds " +
                              std::to_string(seconds) + " --data '" + data.string() + "' >'" + (data / "out").string() +
                              "' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(data / "out");
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

::testing::AssertionResult WalkTest::InOrder(const std::string& out, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = out.find(line, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << line << "\n" << out;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}
