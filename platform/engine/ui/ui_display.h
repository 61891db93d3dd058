// UIDisplay: the screen size the UI lays screen-space canvases and the immediate-mode GUI
// out against, in pixels (usually the window's size). The window backend sets it each
// frame; tests set it directly.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

class UIDisplay {
 public:
  /// Screen size in pixels (usually the window size; 1280x720 until a backend sets it).
  [[nodiscard]] static Vector2 Size();
  /// Sets the screen size; sizes below one pixel are raised to one.
  static void SetSize(Vector2 pixels);
};

}  // namespace engine
