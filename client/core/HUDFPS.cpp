/*
 * Averages the frame rate over each interval and shows it on a label, coloured by speed. Start
 * must find the label, since Update uses it unchecked; without one the script disables itself.
 */
#include "core/HUDFPS.h"

#include <cstdio>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ngui/Color.h"
#include "ngui/UILabel.h"

void HUDFPS::Start() {
  label = GetComponent<UILabel>();
  if (!label) {
    eng::Debug::Log("HUDFPS: no label on " + name() + ", frame-rate display off");
    SetEnabled(false);
    return;
  }
  timeLeft = interval;
}

void HUDFPS::Update() {
  const float dt = eng::Time::deltaTime();
  timeLeft -= dt;
  // A paused frame (time scale 0) has no duration to measure a rate from.
  if (dt > 0.0f) {
    // The frame time is scaled, so the scale is divided out: scale 2 and dt 0.04 give 50 real
    // frames per second.
    rateSum += eng::Time::timeScale() / dt;
    ++frameCount;
  }
  if (timeLeft > 0.0f) return;
  if (frameCount > 0) {
    const float rate = rateSum / static_cast<float>(frameCount);
    char text[32];
    std::snprintf(text, sizeof text, RateFormat, static_cast<double>(rate));
    label->SetText(text);
    label->SetColor(rate < 10.0f ? Color::red() : rate < 30.0f ? Color::yellow() : Color::green());
  }
  timeLeft = interval;
  rateSum = 0.0f;
  frameCount = 0;
}
