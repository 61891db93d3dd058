// Image: a UI picture — a sprite drawn whole (Simple), as a nine-slice (Sliced), repeated
// (Tiled) or partly (Filled, for progress bars and dwell rings). The sprite is named here;
// the renderer resolves the name to a texture region. FilledRect() gives the shown part of
// a horizontal or vertical fill; radial fills are the renderer's to cut.
#pragma once
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  ENGINE_COMPONENT(Image)

  enum class Type { Simple = 0, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal = 0, Vertical, Radial90, Radial180, Radial360 };
  /// Fill origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; radial 0..3 = bottom, right, top, left.
  enum Origin { ORIGIN_LEFT = 0, ORIGIN_RIGHT = 1, ORIGIN_BOTTOM = 0, ORIGIN_TOP = 1 };

  /// Sprite name or path below assets/ (usually "" for a plain coloured rect).
  std::string sprite;
  /// How the sprite covers the rect (usually Simple).
  Type type = Type::Simple;
  /// How a Filled image grows (usually Horizontal).
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Which side the fill starts from (usually 0).
  int fillOrigin = 0;
  /// Radial fills turn clockwise (usually true).
  bool fillClockwise = true;
  /// Whether the sliced centre is drawn (usually true).
  bool fillCenter = true;
  /// Keep the sprite's aspect inside the rect (usually false).
  bool preserveAspect = false;

  /// Shown fraction of a Filled image, 0..1 (usually 1).
  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  /// Sets the fill, clamped to 0..1.
  void set_fillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

  /// The part of the rect that is shown: all of it, unless Filled horizontally or vertically.
  [[nodiscard]] Rect FilledRect() const;
  /// The rect the sprite is drawn in with preserveAspect, for a sprite of `spriteSize` pixels.
  [[nodiscard]] Rect AspectRect(Vector2 spriteSize) const;

  void VisitFields(FieldVisitor& v) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
