#pragma once
#include <string>

// Two built-in texts: the client version and the default game-server address.
class ClientConfigure {
 public:
  static constexpr const char* ClientVersion = "1.0.0";
  static constexpr const char* ServerUrl = "http://127.0.0.1:8765/game";

  static std::string GetClientVersion();
  static std::string getUrl();
};
