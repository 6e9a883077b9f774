/*
 * Joins the parts into the base class's message, like "a.proto:7: text".
 */
#include "SchemaError.h"

namespace protogen {

SchemaError::SchemaError(const std::string& file, int line, const std::string& text)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + text) {}

}  // namespace protogen
