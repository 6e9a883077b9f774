/*
 * Maps the tween factor onto the straight line between two local positions. The transform is the
 * only store of the current position, so outside moves show up in position().
 */
#include "ngui/TweenPosition.h"

#include <cstdio>

#include "engine/Transform.h"

eng::Vector3 TweenPosition::position() const { return transform()->localPosition(); }

void TweenPosition::SetPosition(eng::Vector3 value) { transform()->SetLocalPosition(value); }

void TweenPosition::OnUpdate(float factor, bool) { SetPosition(from + (to - from) * factor); }

void TweenPosition::DescribeState(std::string& out) const {
  char buf[128];
  std::snprintf(buf, sizeof buf, " position (%g,%g,%g)->(%g,%g,%g)", from.x, from.y, from.z, to.x, to.y, to.z);
  out += buf;
  UITweener::DescribeState(out);
}
