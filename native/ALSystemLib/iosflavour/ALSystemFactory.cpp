#include "ALSystemLib/ALSystemFactory.h"

#include <memory>
#include <vector>

#include "ALSystemLib/iOSSystem.h"

// The iOS flavour: an executable that links this object gets iOSSystem, and the library's
// Linux definition is then never taken from the archive.
void ALSystemFactory::createALSystem() {
  // Replaced instances stay alive until the process ends, so that state they hold (an open
  // browser, a running location service) and pointers taken from them stay valid.
  static std::vector<std::unique_ptr<ALSystem>> instances;
  instances.push_back(std::make_unique<iOSSystem>());
  ALSystem::m_spALSystem = instances.back().get();
}
