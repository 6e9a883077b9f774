/*
 * Adds on or off, size and center to the dump text; %g prints 1.0 as 1.
 */
#include "engine/BoxCollider.h"

#include <cstdio>

namespace eng {

void BoxCollider::DescribeState(std::string& out) const {
  char buf[128];
  std::snprintf(buf, sizeof buf, " %s size=(%g,%g,%g) center=(%g,%g,%g)", enabled() ? "on" : "off", size.x, size.y,
                size.z, center.x, center.y, center.z);
  out += buf;
}

}  // namespace eng
