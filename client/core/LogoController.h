#pragma once
#include <cstdint>

#include "engine/Script.h"

// The start scene's logo: hands over to the login scene once its time is up.
class LogoController : public eng::Script<LogoController> {
 public:
  float elapsed = 0.0f;
  int32_t duration = 3;

  void Start() override {}
  void Update() override;
};
