/*
 * Holds a shared atlas and a sprite name, and supplies the named sprite's pixel size to
 * UIWidget::MakePixelPerfect.
 */
#pragma once
#include <memory>
#include <string>

#include "ngui/UIAtlas.h"
#include "ngui/UIWidget.h"

// A sprite of an atlas, by name.
class UISprite : public eng::Script<UISprite, UIWidget> {
 public:
  const std::shared_ptr<UIAtlas>& atlas() const { return atlas_; }
  void SetAtlas(std::shared_ptr<UIAtlas> atlas) { atlas_ = std::move(atlas); }
  const std::string& spriteName() const { return spriteName_; }
  // Changes the name alone; call MakePixelPerfect afterwards to fit the scale to the new sprite.
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }

  void DescribeState(std::string& out) const override;

 protected:
  std::optional<eng::Vector2> pixelSize() const override;

 private:
  std::shared_ptr<UIAtlas> atlas_;
  std::string spriteName_;
};
