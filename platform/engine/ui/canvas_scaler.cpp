/*
 * Computes a canvas scale from the screen size, falling back to 1 for a constant scale or
 * reference resolution that is not positive.
 */
#include "platform/engine/ui/canvas_scaler.h"

#include <cmath>

#include "platform/engine/core/log.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
    Log::Warning("ui", "CanvasScaler reference resolution must be positive; using scale 1");
    return 1.0f;
  }
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  // Blends the logarithms: 1600x600 against 800x600 gives 1 and 0, so a match of 0.5 yields 2^0.5,
  // about 1.41, while 0 yields 2 and 1 yields 1.
  float blended = logW + (logH - logW) * Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(blended);
}

void CanvasScaler::VisitFields(FieldVisitor& v) {
  v.Field("uiScaleMode", uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
  v.Field("scaleFactor", scaleFactor);
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
