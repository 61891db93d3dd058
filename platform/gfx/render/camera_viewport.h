// The pixels a camera's rect covers in a target (internal to the render module, shared by
// the camera passes and the stereo eyes).
// Depends on: the media Camera, PixelRect.
#pragma once
#include "platform/gfx/render/pixel_rect.h"

namespace engine {

class Camera;

/// The camera's rect (clamped to 0..1) in a target of `targetWidth` x `targetHeight` pixels.
PixelRect ViewportOf(const Camera& camera, int targetWidth, int targetHeight);

}  // namespace engine
