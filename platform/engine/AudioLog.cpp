/*
 * Keeps started sounds in one process-wide list, in the order they were added, until Reset empties
 * it.
 */
#include "engine/AudioLog.h"

namespace eng {
namespace {
std::vector<AudioLog::Entry>& KeptSounds() {
  static auto* entries = new std::vector<AudioLog::Entry>();
  return *entries;
}
}  // namespace

void AudioLog::Add(Entry entry) { KeptSounds().push_back(std::move(entry)); }
const std::vector<AudioLog::Entry>& AudioLog::Entries() { return KeptSounds(); }
void AudioLog::Reset() { KeptSounds().clear(); }

}  // namespace eng
