/*
 * Blends two local scales component by component and writes the result to the transform.
 */
#include "ngui/TweenScale.h"

#include <cstdio>

#include "engine/Transform.h"

eng::Vector3 TweenScale::scale() const { return transform()->localScale(); }

void TweenScale::SetScale(eng::Vector3 value) { transform()->SetLocalScale(value); }

// Going from 1 to 2, a factor of 0.5 gives 1.5 on that axis; the factor is not clamped here.
void TweenScale::OnUpdate(float factor, bool) { SetScale(from + (to - from) * factor); }

void TweenScale::DescribeState(std::string& out) const {
  char buf[128];
  std::snprintf(buf, sizeof buf, " scale (%g,%g,%g)->(%g,%g,%g)", from.x, from.y, from.z, to.x, to.y, to.z);
  out += buf;
  UITweener::DescribeState(out);
}
