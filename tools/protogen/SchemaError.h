#pragma once

#include <stdexcept>
#include <string>

namespace protogen {

// A fault in a schema file, reported as "file:line: text" so an editor can jump to it.
class SchemaError : public std::runtime_error {
 public:
  SchemaError(const std::string& file, int line, const std::string& text);
};

}  // namespace protogen
