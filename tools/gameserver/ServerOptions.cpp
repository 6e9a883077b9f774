#include "ServerOptions.h"

#include <charconv>
#include <string_view>

namespace {

template <class T>
bool Number(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

bool ServerOptions::Parse(int argc, char** argv, std::string& error, int& port, double& seconds) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      error = "missing value for " + std::string(name);
      return false;
    }
    const std::string_view value = argv[++i];
    bool ok = true;
    if (name == "--tables") {
      tablesDir = value;
    } else if (name == "--port") {
      ok = Number(value, port) && port >= 0 && port <= 65535;
    } else if (name == "--seconds") {
      int whole = 0;
      ok = Number(value, whole) && whole > 0;
      seconds = whole;
    } else if (name == "--guide-step") {
      ok = Number(value, guideStep);
    } else if (name == "--server-state") {
      ok = Number(value, serverState);
    } else if (name == "--fail-list") {
      ok = Number(value, failListTimes) && failListTimes >= 0;
    } else if (name == "--last-battle") {
      ok = value == "0" || value == "1";
      lastBattle = value == "1";
    } else if (name == "--stall-update") {
      ok = value == "0" || value == "1";
      stallUpdate = value == "1";
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
    if (!ok) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
  return true;
}
