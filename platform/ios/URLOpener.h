#pragma once
#include <set>
#include <string>
#include <vector>

namespace ios {

// The application's open-URL service: an address opens when its scheme is one the system
// handles; opened addresses are recorded, nothing leaves the machine. Default schemes: http,
// https, mailto, itms-apps. An engine reset restores them and empties the record.
class URLOpener {
 public:
  static bool CanOpenURL(const std::string& url);
  // False when it cannot be opened.
  [[nodiscard]] static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& Opened();
  static std::set<std::string>& Schemes();
};

}  // namespace ios
