#pragma once
#include <optional>
#include <string>
#include <vector>

// The command line of the client.
class ClientOptions {
 public:
  static constexpr int UsageError = 2;

  std::string dataPath;       // empty: the per-user default
  std::string resourcesPath;  // empty: found next to the executable
  std::optional<long> frames;
  std::optional<double> seconds;
  bool dump = false;
  bool walk = false;  // play the main road as a scripted player
  bool help = false;

  // Null with `error` set (one line, no program name) for an unknown option or a bad value.
  static std::optional<ClientOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};
