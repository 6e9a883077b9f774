#include "ios/PPStore.h"

#include "engine/Debug.h"
#include "engine/Reset.h"

namespace ios {
namespace {
std::vector<std::string>& StoreCalls() {
  static std::vector<std::string> calls = [] {
    eng::OnReset([] { StoreCalls().clear(); });
    return std::vector<std::string>{};
  }();
  return calls;
}
}  // namespace

void PPStore::Login() {
  StoreCalls().push_back(kLoginCall);
  eng::Debug::LogWarning(
      "PP store: this build has no PP store login, so no session token will come and the PP login cannot go on; "
      "log in with a build of another channel");
}

bool PPStore::Pay() {
  StoreCalls().push_back(kPayCall);
  // The player is told by the purchase window's pop-up; on this build it is how the PP store answers.
  eng::Debug::Log("PP store: this build has no PP store payment; buy with a build of another channel");
  return false;
}

const std::vector<std::string>& PPStore::calls() { return StoreCalls(); }

}  // namespace ios
