#include "core/GlobalSave.h"

#include "engine/PlayerPrefs.h"

bool GlobalSave::IsFirstSetup() { return eng::PlayerPrefs::GetInt(FirstSetupKey, -1) < 0; }

void GlobalSave::SetFirstSetup() {
  eng::PlayerPrefs::SetInt(FirstSetupKey, 1);
  eng::PlayerPrefs::Save();
}
