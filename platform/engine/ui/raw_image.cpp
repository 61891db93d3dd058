#include "platform/engine/ui/raw_image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RawImage::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("texture", texture);
  v.Field("uvRect", uvRect);
}

Rect CenterCropUV(int width, int height, float aspect) {
  const Rect whole{0, 0, 1, 1};
  if (width <= 0 || height <= 0 || !std::isfinite(aspect) || aspect <= 0) return whole;
  const double w = width, h = height, a = aspect;
  const double shape = w / h;
  if (shape > a) {
    const int kept = static_cast<int>(std::clamp(std::trunc(h * a), 1.0, w));
    const int x = (width - kept) / 2;
    return {static_cast<float>(x / w), 0, static_cast<float>(kept / w), 1};
  }
  if (shape < a) {
    const int kept = static_cast<int>(std::clamp(std::trunc(w / a), 1.0, h));
    const int y = (height - kept) / 2;
    return {0, static_cast<float>(y / h), 1, static_cast<float>(kept / h)};
  }
  return whole;
}

}  // namespace engine
