#include "core/BoxManager.h"

#include <string>

#include "engine/Debug.h"

void BoxManager::showMessageByID(int popupId) {
  eng::Debug::Log("BoxManager: pop-up " + std::to_string(popupId));
}
