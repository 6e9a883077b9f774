/*
 * Maps request ids to handlers: Full lets each handler class register its own, and Find looks one
 * up.
 */
#include "HandlerTable.h"

#include "AccountHandlers.h"
#include "CardHandlers.h"
#include "FightHandlers.h"
#include "PurchaseHandlers.h"
#include "SocialHandlers.h"

HandlerTable HandlerTable::Full() {
  HandlerTable table;
  AccountHandlers::Register(table);
  CardHandlers::Register(table);
  FightHandlers::Register(table);
  SocialHandlers::Register(table);
  PurchaseHandlers::Register(table);
  return table;
}

// A second handler for the same id replaces the first, so the order in Full decides between
// duplicates.
void HandlerTable::Add(int32_t requestId, Handler handler) { handlers_[requestId] = std::move(handler); }

// The pointer aims into the map and stays good while other ids are added.
const HandlerTable::Handler* HandlerTable::Find(int32_t requestId) const {
  const auto found = handlers_.find(requestId);
  return found == handlers_.end() ? nullptr : &found->second;
}

std::vector<int32_t> HandlerTable::Ids() const {
  std::vector<int32_t> ids;
  for (const auto& [id, handler] : handlers_) ids.push_back(id);
  return ids;
}
