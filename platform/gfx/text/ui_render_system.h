// UIRenderSystem: draws the UI every frame with the renderer's QuadBatch. In OnRender, after
// the RenderSystem has drawn the cameras: world-space canvases through every camera whose
// culling mask has the canvas's layer, and screen-space-camera canvases at planeDistance in
// front of their camera, both depth tested against the scene; then screen-space overlays over
// the whole screen in sorting order. In OnGUIEnd, after the frame's OnGUI calls: the
// immediate-mode GUI's draw list, on top of everything. Until a renderer is initialised it
// draws nothing. Install() also sets up what the UI needs from the rest of the engine: the
// Screen → UIDisplay link, the camera adapters, the GUI frame system and the font metrics.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/gui.h"
#include "platform/gfx/text/sprite_cache.h"

namespace engine {

class Camera;
class Canvas;
class Font;
class Renderer;
class UIGeometry;

class UIRenderSystem final : public EngineSystem {
 public:
  /// After the RenderSystem's cameras (its order is 100): value 200.
  [[nodiscard]] int Order() const override { return 200; }
  void OnRender() override;
  void OnGUIEnd() override;

  /// Adds this system to `engine` with ScreenUIDisplay, CameraUIAdapters and GUISystem, and
  /// installs the default font's metrics into the UI model (kept approximate when it is missing).
  static UIRenderSystem& Install(Engine& engine);

  /// Renderer drawn with (usually null: the engine's RenderSystem's, else Renderer::Current()).
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  /// Draws canvases in OnRender (usually true).
  bool drawCanvases = true;
  /// Draws the immediate-mode GUI in OnGUIEnd (usually true).
  bool drawGUI = true;

  /// Draws every enabled canvas now, as OnRender does.
  void DrawCanvases(Renderer& renderer);
  /// Draws GUI controls over the screen now, as OnGUIEnd does with GUI::DrawList().
  void DrawGUI(Renderer& renderer, const std::vector<GUIDrawCommand>& commands);
  /// Textures of images, by sprite name.
  [[nodiscard]] SpriteCache& sprites() { return sprites_; }

 private:
  [[nodiscard]] Renderer* ActiveRenderer() const;
  [[nodiscard]] const std::shared_ptr<Font>& TextFont();
  void DrawThroughCamera(Renderer& renderer, Camera& camera, const Canvas& canvas);
  static void Submit(Renderer& renderer, const UIGeometry& geometry);

  Renderer* renderer_ = nullptr;
  SpriteCache sprites_;
  std::shared_ptr<Font> font_;
  bool fontLooked_ = false;
};

}  // namespace engine
