#include "ios/Reachability.h"

#include <map>

#include "engine/Reset.h"

namespace ios {
namespace {

std::map<std::string, uint32_t> DefaultTable() { return {{Reachability::kZeroAddress, Reachability::Reachable}}; }

std::map<std::string, uint32_t>& Table() {
  static std::map<std::string, uint32_t> table = [] {
    eng::OnReset([] { Table() = DefaultTable(); });
    return DefaultTable();
  }();
  return table;
}

}  // namespace

std::optional<uint32_t> Reachability::FlagsFor(const std::string& address) {
  const auto it = Table().find(address);
  if (it == Table().end()) return std::nullopt;
  return it->second;
}

void Reachability::SetFlags(const std::string& address, std::optional<uint32_t> flags) {
  if (flags)
    Table()[address] = *flags;
  else
    Table().erase(address);
}

}  // namespace ios
