// Renderer: the OpenGL 3.3 core renderer. It is made without a context and initialised
// once one is current (the window backend's, or an OffscreenContext in tests); every call
// after that needs the same context current. It draws
//   - cameras: viewport, clear mode (skybox / colour / depth / nothing), culling mask,
//     perspective or orthographic projection, screen or RenderTexture target; opaque
//     meshes first (front to back; equal distances grouped by shader, material, mesh), transparent ones
//     (render queue 3000 and up) after, back to front, alpha blended;
//   - immediate meshes (DrawMeshNow) with switchable face culling, blits of textures;
//   - 2D quads through its QuadBatch (text, sprites, UI).
// Coordinates follow the engine: left-handed world, front faces clockwise; viewports and
// read-backs count pixels from the bottom left of the target. The built-in shaders are
// "Unlit/Color", "Unlit/Texture", "Lit/Fog", "UI/Default" and "Skybox/Equirect"; an
// unknown shader draws as "Unlit/Color".
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/gfx/render/pixel_image.h"
#include "platform/gfx/render/pixel_rect.h"
#include "platform/gfx/render/render_stats.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class QuadBatch;
class RenderTexture;
class Texture;
class Texture2D;
class TextureCache;

/// Which faces are discarded.
enum class CullMode { Off, Back, Front };

class Renderer {
 public:
  Renderer();
  /// Frees the GPU side when still initialised (its context must then be current).
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the built-in programs and makes the shared buffers; needs a current GL 3.3
  /// core context. False (logged) when there is none or a program fails to build.
  bool Initialise();
  /// Frees every GPU object (context current); Initialise may be called again after.
  void Shutdown();
  [[nodiscard]] bool IsInitialised() const;
  /// The most recently initialised renderer still initialised, or null.
  [[nodiscard]] static Renderer* Current();
  /// GL_RENDERER of the context ("" before Initialise).
  [[nodiscard]] const std::string& deviceName() const;

  // Frames and statistics.
  /// Starts counting a new frame's statistics.
  void BeginFrame();
  /// Sends queued quads, frees GPU data of dead meshes and textures, keeps the frame's stats.
  void EndFrame();
  /// Statistics of the last finished frame.
  [[nodiscard]] const RenderStats& stats() const;
  /// Statistics of the frame so far.
  [[nodiscard]] const RenderStats& frameStats() const;

  // Targets.
  /// Framebuffer that stands for the screen (usually 0, the window's) and its size in
  /// pixels (usually Screen::width() x Screen::height(); 0 or less reads Screen each time).
  void SetScreenFramebuffer(unsigned int framebuffer, int width = 0, int height = 0);
  /// Draws into `target` from now on (null: the screen); the viewport becomes the whole
  /// target. False (logged; the target stays as it was) when its framebuffer cannot be made.
  bool SetRenderTarget(RenderTexture* target);
  [[nodiscard]] RenderTexture* renderTarget() const;
  /// Size of the current target in pixels.
  [[nodiscard]] int targetWidth() const;
  [[nodiscard]] int targetHeight() const;
  /// Sets the viewport (and the area Clear touches) in pixels of the current target.
  void SetViewport(PixelRect viewport);
  [[nodiscard]] PixelRect viewport() const;
  /// Clears colour and/or depth inside the viewport only.
  void Clear(bool clearColor, bool clearDepth, Color color = Color::black());

  // Immediate drawing.
  /// World-to-camera and camera-to-clip matrices for DrawMeshNow and DrawSkybox (engine
  /// convention: Camera::worldToCameraMatrix() and projectionMatrix()).
  void SetViewProjection(const Matrix4x4& worldToCamera, const Matrix4x4& projection);
  /// Faces DrawMeshNow discards (usually Back).
  void SetCullMode(CullMode mode);
  [[nodiscard]] CullMode cullMode() const;
  /// Draws one sub-mesh (or all, -1) now with a material, lit by the scene's lights and
  /// fogged by RenderSettings when the shader does that. Transparent materials blend.
  void DrawMeshNow(const Mesh& mesh, const Matrix4x4& localToWorld, const Material& material, int subMesh = -1);
  /// Fills the viewport with an equirectangular "Skybox/Equirect" material seen along the
  /// current view (its _MainTex, _Tint, _Exposure and _Rotation in degrees about y).
  void DrawSkybox(const Material& skybox);
  /// Copies a texture (a Texture2D or a RenderTexture) over `destination` of the current
  /// target, replacing what is there; a flipped/stretched copy follows the rect.
  void Blit(const Texture* source, PixelRect destination);

  // Scenes.
  /// Draws the current engine's scenes as `camera` sees them into its target and viewport.
  void RenderCamera(Camera& camera);
  /// Draws every enabled camera in depth order (Camera::allCameras()).
  void RenderCameras();

  // Parts.
  /// The 2D quad batch (text, sprites, UI).
  [[nodiscard]] QuadBatch& quads();
  /// The GPU texture cache.
  [[nodiscard]] TextureCache& textures();
  /// Frees the GPU copy of a mesh drawn by reference (meshes in MeshFilters are watched).
  void ReleaseMesh(const Mesh* mesh);
  /// Forgets the GL state the renderer believes is set (call after foreign GL code ran).
  void InvalidateState();

  // Read-back.
  /// Pixels of the current target, (x, y) = bottom left of the area in pixels, as an
  /// image whose rows run top to bottom. Empty (logged) when the area is empty.
  [[nodiscard]] PixelImage ReadFramebuffer(int x, int y, int width, int height);
  /// Copies a render texture's pixels into `destination` (resized to match, Apply'd).
  /// False (logged) when it was never drawn to or cannot be read.
  bool ReadPixels(RenderTexture& source, Texture2D& destination);

  struct Impl;

 private:
  friend class QuadBatch;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
