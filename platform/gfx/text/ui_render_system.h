// UIRenderSystem: draws the UI every frame with the renderer's QuadBatch. Per camera, as
// the renderer's UI pass (installed on the renderer at the start of each frame), right after
// that camera (or each of its eyes) has drawn and into the same target and viewport:
// world-space canvases whose layer the camera's culling mask has, and screen-space-camera
// canvases of that camera at planeDistance in front of it, both depth tested against the
// scene it drew. So a camera drawing into a render texture gets its world-space UI in that
// texture, and each eye its own. In OnRender, after the RenderSystem has drawn the cameras:
// screen-space overlays over the whole screen in sorting order. In OnGUIEnd, after the
// frame's OnGUI calls: the immediate-mode GUI's draw list, on top of everything. Until a
// renderer is initialised it draws nothing. Install() also sets up what the UI needs from
// the rest of the engine: the Screen → UIDisplay link, the camera adapters, the GUI frame
// system and the font metrics.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/gui.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/text/sprite_cache.h"

namespace engine {

class Camera;
class Canvas;
class Font;
class UIGeometry;

class UIRenderSystem final : public EngineSystem {
 public:
  /// After the RenderSystem's cameras (its order is 100): value 200.
  [[nodiscard]] int Order() const override { return 200; }
  /// Installs the per-camera pass on the renderer drawn with.
  void OnFrameBegin() override;
  void OnRender() override;
  void OnGUIEnd() override;

  /// Adds this system to `engine` with ScreenUIDisplay, CameraUIAdapters and GUISystem, and
  /// installs the default font's metrics into the UI model (kept approximate when it is missing).
  static UIRenderSystem& Install(Engine& engine);

  /// Renderer drawn with (usually null: the engine's RenderSystem's, else Renderer::Current()).
  void SetRenderer(Renderer* renderer);
  /// Draws canvases, per camera and in OnRender (usually true).
  bool drawCanvases = true;
  /// Draws the immediate-mode GUI in OnGUIEnd (usually true).
  bool drawGUI = true;

  /// Installs the per-camera UI pass on `renderer` now (OnFrameBegin does it each frame).
  void InstallCameraPass(Renderer& renderer);
  /// Draws the world-space and screen-space-camera canvases `view`'s camera shows, into the
  /// view's target and viewport with its matrices (the renderer's UI pass).
  void DrawCameraUI(Renderer& renderer, const CameraView& view);
  /// Draws the screen-space overlays over the whole screen now, as OnRender does.
  void DrawOverlays(Renderer& renderer);
  /// Draws GUI controls over the screen now, as OnGUIEnd does with GUI::DrawList().
  void DrawGUI(Renderer& renderer, const std::vector<GUIDrawCommand>& commands);
  /// Textures of images, by sprite name.
  [[nodiscard]] SpriteCache& sprites() { return sprites_; }

 private:
  [[nodiscard]] Renderer* ActiveRenderer() const;
  [[nodiscard]] const std::shared_ptr<Font>& TextFont();
  void DrawThroughView(Renderer& renderer, const CameraView& view, const Canvas& canvas);
  static void Submit(Renderer& renderer, const UIGeometry& geometry);

  Renderer* renderer_ = nullptr;
  // The pass on the renderer holds this weakly, so a renderer outliving the system is safe.
  std::shared_ptr<UIRenderSystem*> self_ = std::make_shared<UIRenderSystem*>(this);
  SpriteCache sprites_;
  std::shared_ptr<Font> font_;
  bool fontLooked_ = false;
};

}  // namespace engine
