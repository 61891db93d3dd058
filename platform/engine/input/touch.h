// Touch: one finger on the screen as the current frame sees it.
// Positions are screen pixels with the origin at the bottom-left and y up (backends
// convert from their window's top-left origin).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

/// Where a finger is in its life. Began and Ended/Canceled each last exactly one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  /// Stable id of the finger while it touches (usually 0 for the first finger).
  int fingerId = 0;
  /// Position this frame, in screen pixels.
  Vector2 position;
  /// Movement since the previous frame, in screen pixels (zero in the Began frame).
  Vector2 deltaPosition;
  /// Phase this frame.
  TouchPhase phase = TouchPhase::Began;
};

/// Lower-case name of a phase ("began", "moved", ...).
[[nodiscard]] const char* TouchPhaseName(TouchPhase phase);

}  // namespace engine
