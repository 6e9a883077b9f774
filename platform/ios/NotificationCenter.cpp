/*
 * Keeps observers in a map keyed by a rising token, so walking the map gives subscription order.
 */
#include "ios/NotificationCenter.h"

#include <vector>

#include "engine/Reset.h"

namespace ios {

NotificationCenter& NotificationCenter::Default() {
  static NotificationCenter* center = [] {
    // Registered once, on first use; the hook looks the centre up again only when a reset runs.
    eng::OnReset([] { Default().observers_.clear(); });
    return new NotificationCenter();
  }();
  return *center;
}

NotificationCenter::Token NotificationCenter::AddObserver(const std::string& name, Observer observer) {
  const Token token = next_++;
  observers_[token] = {name, std::move(observer)};
  return token;
}

void NotificationCenter::RemoveObserver(Token token) { observers_.erase(token); }

void NotificationCenter::Post(const std::string& name) {
  // The callbacks are copied before any runs, so an observer may add or remove entries without
  // upsetting the walk over the map.
  std::vector<Observer> due;
  for (const auto& [token, entry] : observers_)
    if (entry.name == name) due.push_back(entry.observer);
  for (const auto& observer : due) observer();
}

size_t NotificationCenter::ObserverCount(const std::string& name) const {
  size_t n = 0;
  for (const auto& [token, entry] : observers_) n += entry.name == name;
  return n;
}

}  // namespace ios
