#include "OrvekResUpdate/OrvekThread.h"

namespace orvek {

OrvekThread::~OrvekThread() { stop(); }

bool OrvekThread::start(Entry entry) {
  if (!entry) return false;
  stop();
  if (pthread_create(&_id, nullptr, entry, this) != 0) return false;
  _running = true;
  return true;
}

bool OrvekThread::stop() {
  if (!_running) return true;
  _running = false;
  // The thread cannot wait for itself; it is left to end on its own.
  if (pthread_equal(_id, pthread_self())) {
    pthread_detach(_id);
    return true;
  }
  pthread_cancel(_id);
  pthread_join(_id, nullptr);
  return true;
}

}  // namespace orvek
