#include "OrvekResUpdate/OrvekThread.h"

#include <system_error>

namespace orvek {

OrvekThread::~OrvekThread() { stop(); }

bool OrvekThread::start(Entry entry) {
  if (!entry) return false;
  stop();
  try {
    _thread = std::thread([this, entry] { entry(this); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool OrvekThread::stop() {
  if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
  return true;
}

}  // namespace orvek
