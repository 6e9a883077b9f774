/*
 * Keeps one UpdateProcedure behind plain C functions. InitUpdate makes it, the setters hand it
 * their values, UpdateTick drives it and ExitUpdate deletes it. The percentage is a static of the
 * class, so it can be read without an instance.
 */
#include "OrvekResUpdate/ResUpdate.h"

#include <string>

#include "OrvekResUpdate/UpdateProcedure.h"

namespace {
UpdateProcedure* _pobj = nullptr;
}  // namespace

extern "C" {

void InitUpdate() {
  // A second InitUpdate replaces the running procedure.
  delete _pobj;
  // Cleared before the new, so that a constructor that throws leaves null here and not a deleted
  // object for ExitUpdate to delete again.
  _pobj = nullptr;
  _pobj = new UpdateProcedure();
  _pobj->Init();
}

void SetAppWorkDir(const char* folder) {
  if (_pobj && folder) _pobj->setAppWorkDir(folder);
}

void SetResourceUrl(const char* url) {
  if (!_pobj || !url) return;
  std::string text(url);
  size_t cut = text.find("\r\n");
  if (cut == std::string::npos) cut = text.find('\r');
  if (cut == std::string::npos) cut = text.find('\n');
  // Keeps the first line: "abc\r\nxyz" gives cut 3 and leaves "abc". Text that starts with a line
  // break is passed on uncut.
  if (cut != std::string::npos && cut > 0) text.erase(cut);
  _pobj->SetResReq(text);
}

void SetResourceFormat(const char* format) {
  if (_pobj && format) _pobj->setResFormat(format);
}

void SetAppRoot(const char* root) {
  if (_pobj && root) _pobj->setAppRoot(root);
}

void SetIsUpdate(bool allow) {
  if (_pobj) _pobj->setIsUpdate(allow);
}

void UpdateTick() {
  if (_pobj) _pobj->Tick();
}

// The procedure keeps the percentage within 0 to 100.
int GetPercent() { return static_cast<int>(UpdateProcedure::m_Percent); }

int GetPushEventType() {
  // The newest event is read and not removed, so repeated calls can return the same type.
  if (!_pobj || _pobj->events().empty()) return -1;
  return _pobj->events().back().messageId;
}

void ExitUpdate() {
  delete _pobj;
  _pobj = nullptr;
}

}  // extern "C"
