#pragma once
#include <filesystem>
#include <string>

#include "BenchData.h"
#include "ServerOptions.h"

// The local game server as the benchmarks start it: the ready guest on, the checkout's sample
// tables, and player files in the given folder.
inline ServerOptions BenchServerOptions(const std::filesystem::path& folder) {
  ServerOptions options;
  options.tablesDir = BenchData::ResourcesDir() + "/tables";
  options.dataDir = folder.string();
  options.readyGuest = true;
  return options;
}
