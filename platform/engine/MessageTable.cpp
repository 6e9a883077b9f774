/*
 * Logs an argument that Convert could not fit, naming the method, the receiver's type and its
 * name.
 */
#include "engine/MessageTable.h"

#include "engine/Debug.h"

namespace eng::msgarg {

void ReportBadArgument(const std::string& method, const Component& receiver) {
  Debug::LogError("message '" + method + "' to " + receiver.typeName() + " on '" + receiver.name() +
                  "': the argument does not fit the method's parameter");
}

}  // namespace eng::msgarg
