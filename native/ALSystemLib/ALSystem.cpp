#include "ALSystemLib/ALSystem.h"

ALSystem* ALSystem::m_spALSystem = nullptr;
