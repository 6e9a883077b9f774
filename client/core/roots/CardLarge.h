#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/Script.h"

class UISprite;
class UITexture;

// The large card: body picture, the frame of its star and the icon of its element.
class CardLarge : public eng::Script<CardLarge> {
 public:
  eng::Ref<UITexture> bodyTexture;
  eng::Ref<UISprite> frameSprite;
  eng::Ref<UISprite> elementSprite;
  int32_t templateId = 0;

  // Stores the template even when it cannot be shown.
  void SetCardTemplateID(int templateId);
};
