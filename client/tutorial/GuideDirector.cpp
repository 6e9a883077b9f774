#include "tutorial/GuideDirector.h"

#include <memory>
#include <string>

#include "engine/Debug.h"
#include "engine/Reset.h"

namespace {
std::unique_ptr<GuideDirector> g_instance;
}

GuideDirector* GuideDirector::get_Instance() {
  static const bool resetHooked = [] {
    eng::OnReset([] { g_instance.reset(); });
    return true;
  }();
  (void)resetHooked;
  if (!g_instance) g_instance = std::make_unique<GuideDirector>();
  return g_instance.get();
}

void GuideDirector::ShowGuide(int32_t step, int32_t sub) {
  eng::Debug::Log("Tutorial overlay asked for step " + std::to_string(step) + ", sub-step " +
                  std::to_string(sub));
  requests_.push_back({step, sub});
}
