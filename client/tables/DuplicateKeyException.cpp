#include "tables/DuplicateKeyException.h"

#include <string>

namespace QvGame::Table {

DuplicateKeyException::DuplicateKeyException(int32_t id)
    : std::invalid_argument("An item with the same key has already been added: " + std::to_string(id)), id_(id) {}

}  // namespace QvGame::Table
