#pragma once
#include <cstdio>

#include "OrvekResUpdate/SingletonMutilNewException.h"

namespace orvek {

// At most one instance of T at a time; T derives from Singleton<T>. Created and destroyed on
// one thread; other threads only read the instance while it lives.
template <class T>
class Singleton {
 public:
  static T* getInstancePtr() { return s_instance; }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() {
    if (s_instance) {
      SingletonMutilNewException error;
      std::printf("%s\n", error.what());
      throw error;
    }
    s_instance = static_cast<T*>(this);
  }
  ~Singleton() { s_instance = nullptr; }

 private:
  static inline T* s_instance = nullptr;
};

}  // namespace orvek
