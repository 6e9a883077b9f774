#pragma once
#include <optional>
#include <string>

#include "engine/Script.h"
#include "engine/Vector2.h"
#include "ngui/Color.h"

// Base of everything the toolkit shows. Nothing is drawn: a widget keeps its tint, and its
// size is its object's local scale.
class UIWidget : public eng::Script<UIWidget> {
 public:
  const Color& color() const { return color_; }
  // Channels saturate to 0..1, as they would on screen.
  void SetColor(Color c);
  float alpha() const { return color_.a; }
  void SetAlpha(float a);

  // Sizes the widget (its local scale) to the pixel size of what it shows; a widget whose
  // picture size is unknown keeps its size.
  virtual void MakePixelPerfect();

  void DescribeState(std::string& out) const override;

 protected:
  // The pixel size of the picture shown, when known.
  virtual std::optional<eng::Vector2> pixelSize() const { return std::nullopt; }

 private:
  Color color_ = Color::white();
};
