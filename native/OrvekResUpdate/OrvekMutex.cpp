#include "OrvekResUpdate/OrvekMutex.h"

namespace orvek {

OrvekMutex::OrvekMutex() { pthread_mutex_init(&_mutex, nullptr); }

OrvekMutex::~OrvekMutex() {
  // Taking the mutex once makes sure no holder is still inside it.
  pthread_mutex_lock(&_mutex);
  pthread_mutex_unlock(&_mutex);
  pthread_mutex_destroy(&_mutex);
}

void OrvekMutex::lock() { pthread_mutex_lock(&_mutex); }

void OrvekMutex::unlock() { pthread_mutex_unlock(&_mutex); }

}  // namespace orvek
