#pragma once
#include "engine/Ref.h"
#include "engine/Script.h"
#include "ngui/Color.h"

class UISprite;

// The small card: head icon and the two decorations of the card's star.
class CardIcon : public eng::Script<CardIcon> {
 public:
  eng::Ref<UISprite> headSprite;
  eng::Ref<UISprite> starSpriteA;
  eng::Ref<UISprite> starSpriteB;

  void SetCardTemplateID(int templateId);
  // The colour is applied to the head sprite even when the template has no Card row.
  void SetCardTemplateID(int templateId, Color color);

 private:
  void setCard(int templateId);
};
