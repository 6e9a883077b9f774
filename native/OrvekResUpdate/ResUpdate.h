#pragma once

// The resource updater's C interface, called from the scripts on the main thread. Strings are
// UTF-8 and stay owned by the caller. Before InitUpdate and after ExitUpdate the setters and
// UpdateTick do nothing, GetPushEventType returns -1 and GetPercent the last percentage.
extern "C" {
void InitUpdate();
void SetAppWorkDir(const char* folder);
void SetResourceUrl(const char* url);
void SetResourceFormat(const char* format);
void SetAppRoot(const char* root);
void SetIsUpdate(bool allow);
void UpdateTick();
int GetPercent();
int GetPushEventType();
void ExitUpdate();
}
