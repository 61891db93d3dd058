// RawImage: a UI element that shows a whole texture (or a part of it by uvRect), for
// pictures made at run time such as downloaded images and render targets.
#pragma once
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class RawImage final : public Graphic {
 public:
  ENGINE_COMPONENT(RawImage)

  /// Texture name or path below assets/ (usually "").
  std::string texture;
  /// Part of the texture shown, in 0..1 texture coordinates (usually the whole: 0, 0, 1, 1).
  Rect uvRect{0, 0, 1, 1};

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
