/*
 * Decides by scheme alone whether an address opens, and appends accepted ones to a record. Both
 * live in one shared state, and Schemes hands out the live set, so edits to it affect the next
 * check.
 */
#include "ios/URLOpener.h"

#include <cctype>

#include "engine/Reset.h"

namespace ios {
namespace {

struct OpenerState {
  std::set<std::string> schemes = {"http", "https", "mailto", "itms-apps"};
  std::vector<std::string> opened;
};

OpenerState& Opener() {
  static OpenerState state = [] {
    eng::OnReset([] { Opener() = OpenerState(); });
    return OpenerState();
  }();
  return state;
}

}  // namespace

bool URLOpener::CanOpenURL(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Something must follow the colon: "mailto:" has its colon at 6 and size 7, so it is refused.
  // Case does not matter, so "HTTPS:x" passes.
  return Opener().schemes.count(scheme) > 0 && url.size() > colon + 1;
}

bool URLOpener::OpenURL(const std::string& url) {
  if (!CanOpenURL(url)) return false;
  Opener().opened.push_back(url);
  return true;
}

const std::vector<std::string>& URLOpener::Opened() { return Opener().opened; }
std::set<std::string>& URLOpener::Schemes() { return Opener().schemes; }

}  // namespace ios
