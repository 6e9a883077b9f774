/*
 * Builds the error for a repeated row id; the id-only constructor composes a default text and
 * delegates to the other.
 */
#include "tables/DuplicateKeyException.h"

namespace QvGame::Table {

DuplicateKeyException::DuplicateKeyException(int32_t id)
    : DuplicateKeyException(id, "An item with the same key has already been added: " + std::to_string(id)) {}

DuplicateKeyException::DuplicateKeyException(int32_t id, const std::string& message)
    : std::invalid_argument(message), id_(id) {}

}  // namespace QvGame::Table
