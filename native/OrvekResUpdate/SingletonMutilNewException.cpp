/*
 * Supplies the text Singleton's constructor prints before throwing; a literal, it needs no
 * allocation.
 */
#include "OrvekResUpdate/SingletonMutilNewException.h"

namespace orvek {

const char* SingletonMutilNewException::what() const noexcept {
  return "SingletonMutilNewException: orvek::Singleton<T> new more than once, this may cause a leaking.";
}

}  // namespace orvek
