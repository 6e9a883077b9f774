#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ServerOptions.h"

// The local game server as the benchmarks start it: the ready guest on, the project's sample
// tables (PROJECT_SOURCE_DIR, else the working folder), and player files in the given folder.
inline ServerOptions BenchServerOptions(const std::filesystem::path& folder) {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.dataDir = folder.string();
  options.readyGuest = true;
  return options;
}
