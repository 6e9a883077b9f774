/*
 * Passes each call unchanged to the UpdateModule that the constructor makes and the destructor
 * deletes; no state or checks are added on the way.
 */
#include "OrvekResUpdate/ResUpdateManager.h"

#include "OrvekResUpdate/UpdateModule.h"

namespace orvek {

// The Singleton base is constructed first, so a second manager throws before an engine is
// allocated and none leaks.
ResUpdateManager::ResUpdateManager() : _engine(new UpdateModule()) {}

// Defined here because delete needs the complete UpdateModule, which the header only declares.
ResUpdateManager::~ResUpdateManager() { delete _engine; }

int ResUpdateManager::isNeedUpdate(unsigned long timeoutMs) { return _engine->isNeedUpdate(timeoutMs); }
int ResUpdateManager::doUpdate(bool inBackground) { return _engine->doUpdate(inBackground); }
void ResUpdateManager::interrupt(unsigned long unused) { _engine->interrupt(unused); }
void ResUpdateManager::setAppDirectory(const char* dir) { _engine->setAppDirectory(dir); }
void ResUpdateManager::setDocDirectory(const char* dir) { _engine->setDocDirectory(dir); }
// Only the pointer is handed on; the manager's destructor does not delete the callback.
void ResUpdateManager::setProgressCallBack(ProgressCallBack* callback) { _engine->setProgressCallBack(callback); }
void ResUpdateManager::setUpdateServerRequest(const char* url) { _engine->setUpdateServerRequest(url); }
bool ResUpdateManager::isFinish() { return _engine->isFinish(); }
const char* ResUpdateManager::getDocDirectory() { return _engine->getDocDirectory(); }
void ResUpdateManager::setResFormat(std::string format) { _engine->setResFormat(std::move(format)); }
int ResUpdateManager::setAppPath(const char* root) { return _engine->setAppPath(root); }

}  // namespace orvek
