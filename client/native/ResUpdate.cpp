#include "native/ResUpdate.h"

#include "OrvekResUpdate/ResUpdate.h"
#include "engine/Reset.h"

namespace {

ResUpdate::Functions& Current() {
  static ResUpdate::Functions functions = [] {
    eng::OnReset([] { Current() = ResUpdate::NativeFunctions(); });
    return ResUpdate::NativeFunctions();
  }();
  return functions;
}

}  // namespace

ResUpdate::Functions ResUpdate::NativeFunctions() {
  return {&::InitUpdate,  &::SetAppWorkDir, &::SetResourceUrl, &::SetResourceFormat, &::SetAppRoot,
          &::SetIsUpdate, &::UpdateTick,    &::GetPercent,     &::GetPushEventType,  &::ExitUpdate};
}

void ResUpdate::SetFunctionsForTests(const Functions& functions) { Current() = functions; }

void ResUpdate::InitUpdate() { Current().InitUpdate(); }
void ResUpdate::SetAppWorkDir(const std::string& dir) { Current().SetAppWorkDir(dir.c_str()); }
void ResUpdate::SetResourceUrl(const std::string& url) { Current().SetResourceUrl(url.c_str()); }
void ResUpdate::SetResourceFormat(const std::string& format) { Current().SetResourceFormat(format.c_str()); }
void ResUpdate::SetAppRoot(const std::string& root) { Current().SetAppRoot(root.c_str()); }
void ResUpdate::SetIsUpdate(bool allow) { Current().SetIsUpdate(allow); }
void ResUpdate::UpdateTick() { Current().UpdateTick(); }
int ResUpdate::GetPercent() { return Current().GetPercent(); }
int ResUpdate::GetPushEventType() { return Current().GetPushEventType(); }
void ResUpdate::ExitUpdate() { Current().ExitUpdate(); }
