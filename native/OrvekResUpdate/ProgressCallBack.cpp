/*
 * Gives the three-argument update an empty body, so implementers may leave it out.
 */
#include "OrvekResUpdate/ProgressCallBack.h"

namespace orvek {

void ProgressCallBack::update(int, int, const char*) {}

}  // namespace orvek
