/*
 * Counts button uses in the preference store: a usage id becomes a key, and the integer under that
 * key is created or raised by one, with a log line each time.
 */
#include "core/PlayerPrefsX.h"

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

// Id 7 gives the key "BSK7".
std::string PlayerPrefsX::ButtonStatKeyOf(int32_t id) { return std::string(ButtonStatKey) + std::to_string(id); }

void PlayerPrefsX::StatisticsIncrease(const std::string& key) {
  eng::Debug::Log(std::string(kIncreaseLog) + key);
  if (!eng::PlayerPrefs::HasKey(key)) {
    eng::PlayerPrefs::SetInt(key, 1);
    return;
  }
  // Wraps like the 32-bit counter it is rather than overflowing.
  const auto next = static_cast<uint32_t>(eng::PlayerPrefs::GetInt(key)) + 1u;
  eng::PlayerPrefs::SetInt(key, static_cast<int32_t>(next));
}

void PlayerPrefsX::CountUsage(int32_t id) { StatisticsIncrease(ButtonStatKeyOf(id)); }
