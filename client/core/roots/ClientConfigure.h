#pragma once
#include <string>

// Two built-in texts: the client version (the one the device layer answers off the device) and
// the default game-server address (the one the transport starts with).
class ClientConfigure {
 public:
  static std::string GetClientVersion();
  static std::string getUrl();
};
