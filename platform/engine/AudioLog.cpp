#include "engine/AudioLog.h"

namespace eng {
namespace {
std::vector<AudioLog::Entry>& Kept() {
  static auto* entries = new std::vector<AudioLog::Entry>();
  return *entries;
}
}  // namespace

void AudioLog::Add(Entry entry) { Kept().push_back(std::move(entry)); }
const std::vector<AudioLog::Entry>& AudioLog::Entries() { return Kept(); }
void AudioLog::Reset() { Kept().clear(); }

}  // namespace eng
