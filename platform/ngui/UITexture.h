/*
 * Pairs a texture with a shader, sharing ownership of both; the texture also supplies the pixel
 * size that MakePixelPerfect turns into the scale.
 */
#pragma once
#include <memory>

#include "engine/Shader.h"
#include "engine/Texture.h"
#include "ngui/UIWidget.h"

// A whole texture drawn with a shader.
class UITexture : public eng::Script<UITexture, UIWidget> {
 public:
  const std::shared_ptr<eng::Texture>& mainTexture() const { return mainTexture_; }
  // Leaves the scale as it was; call MakePixelPerfect to fit it to the new texture.
  void SetMainTexture(std::shared_ptr<eng::Texture> texture) { mainTexture_ = std::move(texture); }
  const std::shared_ptr<eng::Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<eng::Shader> shader) { shader_ = std::move(shader); }

  void DescribeState(std::string& out) const override;

 protected:
  std::optional<eng::Vector2> pixelSize() const override;

 private:
  std::shared_ptr<eng::Texture> mainTexture_;
  std::shared_ptr<eng::Shader> shader_;
};
