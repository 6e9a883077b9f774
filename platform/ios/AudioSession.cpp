/*
 * Turns session calls into lines of text in one shared list, which a reset hook registered on
 * first use empties.
 */
#include "ios/AudioSession.h"

#include "engine/Reset.h"

namespace ios {
namespace {
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls = [] {
    eng::OnReset([] { Calls().clear(); });
    return std::vector<std::string>{};
  }();
  return calls;
}

const char* Name(AudioSession::Category category) {
  switch (category) {
    case AudioSession::Category::SoloAmbient: return "SoloAmbient";
  }
  // Reached only by a value that is not a listed category.
  return "";
}
}  // namespace

void AudioSession::SetCategory(Category category) { Calls().push_back(std::string("category ") + Name(category)); }
void AudioSession::SetActive(bool active) { Calls().push_back(active ? "active true" : "active false"); }
// Refers to the live list, so later calls and resets show through it.
const std::vector<std::string>& AudioSession::calls() { return Calls(); }

}  // namespace ios
