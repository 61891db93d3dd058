// DragLook: looking around by dragging, shared by TouchMouseCamera and VREmulatorInput.
// The pointer is the first touch while there is one, else the mouse's primary button.
// The turn follows the distance dragged, not the frame time: pixels × panSensitivity ×
// REFERENCE_FRAME_SECONDS degrees, so the same drag turns the same at any frame rate
// (100 pixels at the default sensitivity turn about 8.3 degrees, as one 1/60 s frame did).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {
class Transform;
}

namespace Veyra {

struct DragLook {
  /// The frame time the sensitivity is given for: degrees per pixel = panSensitivity / 60.
  static constexpr float REFERENCE_FRAME_SECONDS = 1.0f / 60.0f;

  enum class Pointer { Idle, Down, Held, Up };
  /// The frame's pointer phase and its position (screen pixels, origin bottom-left).
  [[nodiscard]] static Pointer Read(engine::Vector2& position);
  /// Turns `t` for a pointer move from `last` to `now`: about the negated right axis by the
  /// vertical move, about the world down axis by the horizontal one, then levels the roll.
  static void Turn(engine::Transform* t, engine::Vector2 last, engine::Vector2 now, float panSensitivity);
};

}  // namespace Veyra
