/*
 * Answers reachability questions from a table of flags and tells watchers about changes. Flags and
 * watches are two separate shared maps, so an address can have either without the other; SetFlags
 * links them by posting a run-loop turn for a watched address.
 */
#include "ios/Reachability.h"

#include <map>

#include "engine/Reset.h"
#include "ios/RunLoop.h"

namespace ios {
namespace {

std::map<std::string, uint32_t> DefaultFlags() {
  return {{Reachability::kZeroAddress, Reachability::Reachable},
          {Reachability::kLinkLocalAddress, Reachability::Reachable},
          {Reachability::kLoopbackAddress, Reachability::Reachable}};
}

std::map<std::string, Reachability::Callback>& Watches() {
  static std::map<std::string, Reachability::Callback> watches = [] {
    eng::OnReset([] { Watches().clear(); });
    return std::map<std::string, Reachability::Callback>();
  }();
  return watches;
}

std::map<std::string, uint32_t>& Flags() {
  static std::map<std::string, uint32_t> table = [] {
    // A reset puts the default entries back instead of emptying the table, unlike the watches.
    eng::OnReset([] { Flags() = DefaultFlags(); });
    return DefaultFlags();
  }();
  return table;
}

}  // namespace

std::optional<uint32_t> Reachability::FlagsFor(const std::string& address) {
  const auto it = Flags().find(address);
  if (it == Flags().end()) return std::nullopt;
  return it->second;
}

void Reachability::SetFlags(const std::string& address, std::optional<uint32_t> flags) {
  if (flags)
    Flags()[address] = *flags;
  else
    Flags().erase(address);
  // Without a watch at this moment no turn is posted, so a watch added later does not hear of this
  // change.
  if (!Watched(address)) return;
  // The watch is looked up again on the turn, so an unwatch in between silences it.
  RunLoop::Main().Post([address] {
    const auto it = Watches().find(address);
    if (it == Watches().end()) return;
    // Copied so that the callback can unwatch or replace itself without destroying the function
    // being run.
    const Callback callback = it->second;
    // Flags are read on the turn: two quick changes give two calls, both with the second value.
    callback(FlagsFor(address));
  });
}

void Reachability::Watch(const std::string& address, Callback callback) { Watches()[address] = std::move(callback); }

void Reachability::Unwatch(const std::string& address) { Watches().erase(address); }

bool Reachability::Watched(const std::string& address) { return Watches().count(address) > 0; }

}  // namespace ios
