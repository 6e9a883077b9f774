#pragma once
#include "engine/GameObject.h"
#include "engine/Script.h"

// A menu entry that opens the card handbook (window 22).
class HelpController : public eng::Script<HelpController> {
 public:
  eng::Ref<eng::GameObject> sceneRoot;

  static void Messages(eng::MessageTable<HelpController>& t);

  void Start() override;
  void OnHeroInfoWindow();
};
