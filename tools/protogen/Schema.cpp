/*
 * Answers lookups by scanning the parsed files in order, where the first match wins.
 */
#include "Schema.h"

#include <stdexcept>

namespace protogen {

// The pointer leads into files, so changing that list can invalidate it.
const Schema::Message* Schema::FindMessage(const std::string& name) const {
  for (const File& file : files) {
    for (const Message& message : file.messages) {
      if (message.name == name) {
        return &message;
      }
    }
  }
  return nullptr;
}

const Schema::Enum* Schema::IdTable() const {
  for (const File& file : files) {
    for (const Enum& e : file.enums) {
      if (e.name == "MessageID") {
        return &e;
      }
    }
  }
  return nullptr;
}

// Throws instead of returning a number that could pass for an id.
int32_t Schema::IdOf(const std::string& messageName) const {
  if (const Enum* table = IdTable()) {
    for (const EnumValue& value : table->values) {
      if (value.name == messageName) {
        return value.value;
      }
    }
  }
  throw std::logic_error("no MessageID entry for " + messageName);
}

// Files without messages count only when no file has one; then the first file decides.
std::string Schema::Package() const {
  for (const File& file : files) {
    if (!file.messages.empty()) {
      return file.package;
    }
  }
  return files.empty() ? std::string() : files.front().package;
}

}  // namespace protogen
