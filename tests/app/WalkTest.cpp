/*
 * Runs the client as a child process against a game server living in the test process, and checks
 * what it prints. The constructor writes the server's base URL into settings in an emptied folder,
 * Walk runs a shell command on that folder, and InOrder searches the captured output.
 */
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
  options.readyTopUp = readyGuest;
  // getenv gives null when the variable is unset; the tables are then looked up from the working
  // directory.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  return options;
}

ServerOptions WalkTest::WithoutTopUp() {
  ServerOptions options = Options(true);
  options.readyTopUp = false;
  return options;
}

ServerOptions WalkTest::RunCommandOptions(int32_t serverState) {
  ServerOptions options = Options(true, serverState);
  options.readyGuestLevel = 16;
  options.readyGuestStages = 1;
  return options;
}

void WalkTest::PointAt(const fs::path& folder, const std::string& baseUrl) {
  fs::create_directories(folder / "settings");
  std::ofstream(folder / "settings" / "login.txt") << "server_list_url=" << baseUrl << "/serverlist.txt\n"
                                                   << "update_server_url=" << baseUrl << "/update/\n"
                                                   << "update_server_root=card/\n"
                                                   << "notice_url=" << baseUrl << "/notice.html\n"
                                                   << "strategy_url=" << baseUrl << GameServer::StrategyPath << "\n";
  // As the run command: the store stand-ins approve each purchase and pay through this server.
  std::ofstream(folder / "settings" / "payment.txt")
      << "outcome=approve\npay_url=" << baseUrl << GameServer::PaymentPath << "\n";
}

std::string WalkTest::Command(const fs::path& folder, const std::string& walkArgument, int seconds) {
  return std::string("'") + CARDCLIENT_PATH + "' --fast " + walkArgument + " --seconds " + std::to_string(seconds) +
         " --data '" + folder.string() + "'";
}

int WalkTest::RunClient(const fs::path& folder, const std::string& walkArgument, std::string& out, int seconds) {
  // The quotes keep a path with spaces as one shell word, and 2>&1 follows the file redirection so
  // that stderr lands in the same file. The folder must exist already, or the shell cannot open
  // the output file and the client is not run.
  const std::string command = Command(folder, walkArgument, seconds) + " >'" + (folder / "out").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(folder / "out");
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  // std::system returns a wait status: on Linux an exit code of 3 arrives as 768, which
  // WEXITSTATUS turns back into 3.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The server member is built before this body runs, so its base URL is ready to be written. The
// process id keeps simultaneous test processes apart.
WalkTest::WalkTest(ServerOptions options, const std::string& folderName) : server(std::move(options)) {
  data = fs::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
  fs::remove_all(data);
  PointAt(data, server.BaseUrl());
}

WalkTest::~WalkTest() { fs::remove_all(data); }

int WalkTest::Walk(const std::string& walkArgument, std::string& out, int seconds) const {
  return RunClient(data, walkArgument, out, seconds);
}

::testing::AssertionResult WalkTest::InOrder(const std::string& out, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = out.find(line, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << line << "\n" << out;
    // Searching on from the end of the match means that a line listed twice has to be printed
    // twice.
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}
