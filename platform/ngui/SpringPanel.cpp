/*
 * Moves a panel a share of its remaining way each frame until it is near enough to snap and stop.
 * Begin reuses the spring already on the object, so a second call redirects the motion instead of
 * adding a competing one.
 */
#include "ngui/SpringPanel.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UIDraggablePanel.h"

eng::Ref<SpringPanel> SpringPanel::Begin(eng::Ref<eng::GameObject> go, eng::Vector3 position, float strength) {
  eng::Ref<SpringPanel> spring = go->GetComponent<SpringPanel>();
  if (!spring) spring = go->AddComponent<SpringPanel>();
  spring->target = position;
  spring->strength = strength;
  spring->SetEnabled(true);
  return spring;
}

void SpringPanel::Update() {
  const float dt = eng::Time::unscaledDeltaTime();
  auto t = transform();
  const eng::Vector3 from = t->localPosition();
  // Exponential approach: the share of the way covered does not depend on the frame split.
  const float share = 1.0f - std::exp(-strength * dt);
  // With strength 10 and a frame of 0.1 s the share is 1 - e^-1, about 0.63.
  eng::Vector3 next = from + (target - from) * share;
  const bool arrived = (target - next).magnitude() < kArrivalDistance;
  if (arrived) next = target;
  t->SetLocalPosition(next);
  if (auto panel = GetComponent<UIDraggablePanel>()) panel->UpdateScrollbars(false);
  if (arrived) SetEnabled(false);
}
