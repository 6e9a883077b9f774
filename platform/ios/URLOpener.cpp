#include "ios/URLOpener.h"

#include <cctype>

#include "engine/Reset.h"

namespace ios {
namespace {

struct State {
  std::set<std::string> schemes = {"http", "https", "mailto", "itms-apps"};
  std::vector<std::string> opened;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current() = State(); });
    return State();
  }();
  return state;
}

}  // namespace

bool URLOpener::CanOpenURL(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Current().schemes.count(scheme) > 0 && url.size() > colon + 1;
}

bool URLOpener::OpenURL(const std::string& url) {
  if (!CanOpenURL(url)) return false;
  Current().opened.push_back(url);
  return true;
}

const std::vector<std::string>& URLOpener::Opened() { return Current().opened; }
std::set<std::string>& URLOpener::Schemes() { return Current().schemes; }

}  // namespace ios
