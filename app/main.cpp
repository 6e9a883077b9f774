/*
 * Turns the command line into options and runs the client with them; a parse error or a help
 * request ends the program before the signal handlers are set.
 */
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ClientApp.h"
#include "ClientOptions.h"

namespace {
void OnStopSignal(int) { ClientApp::RequestStop(); }

std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where the link cannot be read, the path falls back to argv[0], which may be relative.
  return ec ? std::string(argv0) : self.string();
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ClientOptions::Parse(args, error);
  if (!options) {
    std::cerr << "cardclient: " << error << "\n";
    return ClientOptions::UsageError;
  }
  if (options->help) {
    std::cout << ClientOptions::Usage();
    return 0;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  return ClientApp::Run(*options, ExecutablePath(argv[0]), std::cout, std::cerr);
}
