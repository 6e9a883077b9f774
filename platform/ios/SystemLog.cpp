/*
 * Forwards each line unchanged to the engine's debug log.
 */
#include "ios/SystemLog.h"

#include "engine/Debug.h"

namespace ios {

void SystemLog::Write(std::string_view line) { eng::Debug::Log(line); }

}  // namespace ios
