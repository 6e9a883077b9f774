/*
 * Holds one device number that returns to 0 on an engine reset.
 */
#include "engine/iPhoneSettings.h"

#include "engine/Reset.h"

namespace eng {
namespace {
constexpr int kUnknown = 0;
int gGeneration = kUnknown;
// Initialised for its side effect, registering the reset hook.
const bool kSettingsReset = [] {
  OnReset([] { gGeneration = kUnknown; });
  return true;
}();
}  // namespace

int iPhoneSettings::generation() { return gGeneration; }
void iPhoneSettings::SetGeneration(int generation) { gGeneration = generation; }

}  // namespace eng
