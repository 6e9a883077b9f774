#pragma once
#include <cstdint>
#include <string>

#include "engine/Script.h"

// Plays an effect when its button is clicked, hovered or pressed, as chosen by the trigger.
class MoskButtonSound : public eng::Script<MoskButtonSound> {
 public:
  enum Trigger : int32_t { OnClickTrigger = 0, OnMouseOver = 1, OnMouseOut = 2, OnPressTrigger = 3, OnRelease = 4 };

  std::string soundName;  // the default button effect unless the prefab sets another
  int32_t trigger = OnClickTrigger;

  MoskButtonSound();

  static void Messages(eng::MessageTable<MoskButtonSound>& t);

  void OnClick();
  void OnHover(bool isOver);
  void OnPress(bool isPressed);

 private:
  void PlayFor(int32_t event);
};
