/*
 * Works out the rectangles an image is shown in, either cut down by its fill or shrunk to the
 * sprite's aspect; both start from the layout rect and change no state.
 */
#include "platform/engine/ui/image.h"

#include "platform/engine/ui/rect_transform.h"

namespace engine {

Rect Image::FilledRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  if (type != Type::Filled) return r;
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * fillAmount_;
    // With x 0, width 200 and fill 0.25, the strip is 50 wide and starts at 0, or at 150 from the
    // right.
    return {fillOrigin == ORIGIN_RIGHT ? r.xMax() - w : r.x, r.y, w, r.height};
  }
  if (fillMethod == FillMethod::Vertical) {
    float h = r.height * fillAmount_;
    return {r.x, fillOrigin == ORIGIN_TOP ? r.yMax() - h : r.y, r.width, h};
  }
  return r;
}

Rect Image::AspectRect(Vector2 spriteSize) const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // Sizes of zero or less return the full rect before they can be used as divisors.
  if (!preserveAspect || spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteAspect = spriteSize.x / spriteSize.y, rectAspect = r.width / r.height;
  Vector2 pivot = rt->pivot;
  // A 200x100 sprite in a 100x100 rect becomes 100x50; a pivot y of 0.5 leaves 25 on either side.
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
  }
  float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("sprite", sprite);
  v.Field("type", type, {"Simple", "Sliced", "Tiled", "Filled"});
  v.Field("fillMethod", fillMethod, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
  v.Field("fillAmount", fillAmount_);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("fillCenter", fillCenter);
  v.Field("preserveAspect", preserveAspect);
}

}  // namespace engine
