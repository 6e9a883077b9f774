/*
 * Answers host name and address lookups from in-memory state, apart from "localhost", which is
 * passed to the system resolver. The name and the table are separate statics restored by one reset
 * handler, which is registered when the table is first touched. Resolve tries "localhost", then a
 * dotted address, then the table, so a table entry under either of the first two is not consulted.
 */
#include "ios/HostNames.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <map>

#include "engine/Reset.h"

namespace ios {
namespace {

constexpr const char* kDefaultHostName = "MyPhone";
constexpr const char* kLocalhost = "localhost";

std::map<std::string, std::vector<std::string>> DefaultHosts() {
  return {{std::string(kDefaultHostName) + ".local", {"192.168.1.23"}}};
}

std::map<std::string, std::vector<std::string>>& Hosts() {
  static std::map<std::string, std::vector<std::string>> table = [] {
    eng::OnReset([] {
      Hosts() = DefaultHosts();
      HostNames::HostName() = kDefaultHostName;
    });
    return DefaultHosts();
  }();
  return table;
}

std::vector<std::string> ResolveLocalhost() {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a fixed socket type, getaddrinfo may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<std::string> out;
  // On failure there is no result list to free, and the empty vector means "does not resolve".
  if (getaddrinfo(kLocalhost, nullptr, &hints, &found) != 0) return out;
  for (addrinfo* a = found; a; a = a->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    // The cast holds because the hints limit the results to AF_INET.
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.push_back(text);
  }
  freeaddrinfo(found);
  return out;
}

}  // namespace

std::optional<std::string>& HostNames::HostName() {
  static std::optional<std::string> name = kDefaultHostName;
  Hosts();  // registers the reset that restores the name
  return name;
}

std::vector<std::string> HostNames::Resolve(const std::string& name) {
  if (name == kLocalhost) return ResolveLocalhost();
  // A dotted address stands for itself, as with the real resolver.
  if (in_addr parsed{}; inet_pton(AF_INET, name.c_str(), &parsed) == 1) return {name};
  const auto it = Hosts().find(name);
  return it == Hosts().end() ? std::vector<std::string>() : it->second;
}

// A non-empty list replaces the name's earlier addresses rather than adding to them.
void HostNames::SetAddresses(const std::string& name, std::vector<std::string> ipv4) {
  if (ipv4.empty())
    Hosts().erase(name);
  else
    Hosts()[name] = std::move(ipv4);
}

}  // namespace ios
