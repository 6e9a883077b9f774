/*
 * Looks up and merges the by-name entries for messages and coroutines.
 */
#include "engine/MessageTableBase.h"

namespace eng {

// The pointer leads into the map's node and stays valid while other entries are added. A null
// answer means the name is not registered.
const MessageTableBase::Call* MessageTableBase::FindMessage(std::string_view name) const {
  auto it = messages_.find(name);
  return it == messages_.end() ? nullptr : &it->second;
}

const MessageTableBase::Start* MessageTableBase::FindCoroutine(std::string_view name) const {
  auto it = coroutines_.find(name);
  return it == coroutines_.end() ? nullptr : &it->second;
}

void MessageTableBase::CopyFrom(const MessageTableBase& base) {
  for (const auto& [name, call] : base.messages_) messages_.insert_or_assign(name, call);
  for (const auto& [name, start] : base.coroutines_) coroutines_.insert_or_assign(name, start);
}

}  // namespace eng
