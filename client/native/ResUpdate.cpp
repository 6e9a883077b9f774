#include "native/ResUpdate.h"

#include "OrvekResUpdate/ResUpdate.h"
#include "engine/Reset.h"

namespace {

struct State {
  ResUpdate::Functions functions = ResUpdate::NativeFunctions();
  bool running = false;
};

State& Current() {
  static State state = [] {
    eng::OnReset([] { Current() = {}; });
    return State{};
  }();
  return state;
}

}  // namespace

ResUpdate::Functions ResUpdate::NativeFunctions() {
  return {&::InitUpdate,  &::SetAppWorkDir, &::SetResourceUrl, &::SetResourceFormat, &::SetAppRoot,
          &::SetIsUpdate, &::UpdateTick,    &::GetPercent,     &::GetPushEventType,  &::ExitUpdate};
}

void ResUpdate::SetFunctionsForTests(const Functions& functions) { Current().functions = functions; }

void ResUpdate::InitUpdate() {
  Current().running = true;
  Current().functions.InitUpdate();
}
void ResUpdate::SetAppWorkDir(const std::string& dir) { Current().functions.SetAppWorkDir(dir.c_str()); }
void ResUpdate::SetResourceUrl(const std::string& url) { Current().functions.SetResourceUrl(url.c_str()); }
void ResUpdate::SetResourceFormat(const std::string& format) { Current().functions.SetResourceFormat(format.c_str()); }
void ResUpdate::SetAppRoot(const std::string& root) { Current().functions.SetAppRoot(root.c_str()); }
void ResUpdate::SetIsUpdate(bool allow) { Current().functions.SetIsUpdate(allow); }
void ResUpdate::UpdateTick() { Current().functions.UpdateTick(); }
int ResUpdate::GetPercent() { return Current().functions.GetPercent(); }
int ResUpdate::GetPushEventType() { return Current().functions.GetPushEventType(); }
void ResUpdate::ExitUpdate() {
  Current().running = false;
  Current().functions.ExitUpdate();
}
bool ResUpdate::Running() { return Current().running; }
