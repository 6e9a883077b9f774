#pragma once
#include "engine/GameObject.h"
#include "engine/Script.h"

// Restarts the rolling notice of another object whenever this companion is enabled.
class BottomNotice : public eng::Script<BottomNotice> {
 public:
  // Carries the RollingNotice.
  eng::Ref<eng::GameObject> noticeObject;

  void OnEnable() override;
};
