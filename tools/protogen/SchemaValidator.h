#pragma once

#include <string>

#include "Schema.h"

namespace protogen {

// Refuses schemas that would generate code that does not compile or cannot encode: unknown
// record types, clashing names or numbers, and records that would contain themselves forever.
class SchemaValidator {
 public:
  explicit SchemaValidator(const Schema& schema);

  void Validate() const;

  // Names the generated class reserves for itself; a field accessor may not take them.
  static bool IsReservedName(const std::string& name);

 private:
  void ValidateMessage(const Schema::Message& message) const;
  void ValidateRecordGraph() const;
  void ValidateIds() const;

  const Schema& schema_;
};

}  // namespace protogen
