// RawImage: a UI element that shows a whole texture (or a part of it by uvRect), for
// pictures made at run time such as downloaded images and render targets. A texture set
// from code (SetTexture) is shown in place of the named one; with neither, the element draws
// as a plain rectangle of its colour. The renderer uploads a set texture when it is first
// drawn and again after its pixels change (Texture2D::Apply, LoadImage).
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class Texture;

class RawImage final : public Graphic {
 public:
  ENGINE_COMPONENT(RawImage)

  /// Texture name or path below assets/ (usually ""); drawn while no texture is set from code.
  std::string texture;
  /// Part of the texture shown, in 0..1 texture coordinates from the bottom left (usually the
  /// whole: 0, 0, 1, 1). CenterCropUV gives the part that fills a rect of another shape.
  Rect uvRect{0, 0, 1, 1};

  /// Shows `value` (a Texture2D made or decoded at run time, or a RenderTexture) instead of
  /// the named texture; null shows the named one again. The image shares the texture.
  void SetTexture(std::shared_ptr<Texture> value) { runtimeTexture_ = std::move(value); }
  /// The texture set from code, or null.
  [[nodiscard]] const std::shared_ptr<Texture>& runtimeTexture() const { return runtimeTexture_; }

  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Texture> runtimeTexture_;
};

/// The centred part of a `width` x `height` picture, as a uvRect, that has the shape
/// `aspect` (width / height of the rect it fills) without stretching: a wider picture keeps
/// its full height and a width of height × aspect pixels, a taller one its full width and a
/// height of width / aspect pixels; cut sizes are whole pixels (truncated, at least 1) and the
/// offset is half of what is cut away, in whole pixels (so 600 x 300 at 1.5 keeps 450 x 300 from
/// x = 75, and 300 x 600 keeps 300 x 200 from y = 200). A picture of that shape already, an empty
/// size or an aspect that is not a positive number gives the whole picture.
[[nodiscard]] Rect CenterCropUV(int width, int height, float aspect);

}  // namespace engine
