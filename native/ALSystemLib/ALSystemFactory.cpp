#include "ALSystemLib/ALSystemFactory.h"

#include <memory>
#include <mutex>
#include <vector>

#include "ALSystemLib/LinuxSystem.h"

void ALSystemFactory::createALSystem() {
  // Replaced instances stay alive (and reachable) until the process ends, so that a pointer
  // taken from an earlier instance never dangles.
  static std::mutex guard;
  static std::vector<std::unique_ptr<ALSystem>> instances;
  std::lock_guard<std::mutex> lock(guard);
  instances.push_back(std::make_unique<LinuxSystem>());
  ALSystem::m_spALSystem = instances.back().get();
}
