// ScreenUIDisplay: keeps the UI model's display size (UIDisplay) equal to the media Screen,
// read at the start of every frame, so canvases and the immediate-mode GUI lay out against
// the window the backend reports.
#pragma once
#include "platform/engine/core/engine.h"

namespace engine {

class ScreenUIDisplay final : public EngineSystem {
 public:
  /// Early in the frame, before input modules read the display (value -90).
  [[nodiscard]] int Order() const override { return -90; }
  void OnFrameBegin() override { Sync(); }
  /// Copies Screen's size into UIDisplay now.
  static void Sync();
};

}  // namespace engine
