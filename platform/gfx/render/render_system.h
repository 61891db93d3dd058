// RenderSystem: the engine system that draws every enabled camera each frame (OnRender),
// then closes the renderer's frame after OnGUI drawing (OnFrameEnd). Until the window
// backend (or a test) initialises its renderer with a current GL context, it draws
// nothing, so headless runs without rendering cost nothing.
#pragma once
#include "platform/engine/core/engine.h"
#include "platform/gfx/render/renderer.h"

namespace engine {

class RenderSystem final : public EngineSystem {
 public:
  /// Runs after the other OnRender systems' usual order 0 (value 100).
  [[nodiscard]] int Order() const override { return 100; }
  void OnRender() override;
  void OnFrameEnd() override;

  /// The renderer it draws with (initialise it once a context is current).
  [[nodiscard]] Renderer& renderer() { return renderer_; }
  /// Statistics of the last finished frame.
  [[nodiscard]] const RenderStats& stats() const { return renderer_.stats(); }
  /// Draws cameras each frame (usually true); off, the frame is left to others.
  bool drawCameras = true;

 private:
  Renderer renderer_;
  bool frameOpen_ = false;
};

}  // namespace engine
