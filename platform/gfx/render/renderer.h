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
// "Unlit/Color", "Unlit/Texture", "Lit/Fog", "UI/Default", "Skybox/Equirect" and
// "Hidden/LensDistortion"; an unknown shader draws as "Unlit/Color".
//
// The lens program ("Hidden/LensDistortion") draws one eye of a side-by-side image: its
// vertices go through the model, view and projection as given (face culling is the
// caller's: lens grids hold both windings, so SetCullMode(Off)); drawn by DrawMeshNow it
// neither tests nor writes depth, as it composes a picture over the target. For a fragment with mesh
// texture coordinate uv (0..1 over the eye), e = uv - _CONVERGE.xy (the picture moves by
// _CONVERGE, in the eye's 0..1: positive x to the right); colour channel c (red,
// green, blue: w = +1, 0, -1) is read at e_c = _Center.xy + (e - _Center.xy) *
// (1 + _AberrationOffset * w * 0.01), black when e_c lies outside 0..1, from the point
// (_SHIFT.x + e_c.x * 0.5, e_c.y) of _MainTex (kept half a texel inside that half, so the
// other eye never bleeds in); alpha is 1.
//
// A frame (RenderCameras): each enabled camera in depth order draws its scene, then its
// UI pass (the hook the UI system installs: world-space canvases on layers the camera
// draws, screen-space-camera canvases of that camera), then its enabled Behaviours get
// OnPostRender. While XRSettings has "split" or "cardboard" loaded and enabled, a camera
// that targets the screen draws as two eyes (see RenderCameras).
#pragma once
#include <functional>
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

/// One view a camera is drawn with: the camera itself, or one of its eyes in stereo.
struct CameraView {
  enum class Eye { Mono, Left, Right };
  Camera* camera = nullptr;
  Eye eye = Eye::Mono;
  /// What is drawn into (null: the screen).
  RenderTexture* target = nullptr;
  /// Pixels of the target drawn into.
  PixelRect viewport;
  /// World to view space, and view to GL clip space.
  Matrix4x4 worldToCamera, projection;
  /// Where the view is seen from, in the world.
  Vector3 position;
  /// Width over height of the view (the viewport's, or the camera's fixed aspect).
  float aspect = 1;
};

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
  /// The matrices last set (to save and restore around an immediate pass).
  [[nodiscard]] const Matrix4x4& worldToCamera() const;
  [[nodiscard]] const Matrix4x4& projection() const;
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
  /// Copies the pixels `from` of what was drawn into `source` to the current target at
  /// (toX, toY), the same size, replacing what is there: a framebuffer copy, no shader pass;
  /// a multisampled texture's samples are averaged on the way (no resolve into its own
  /// texture first). Outside any scissor. False (logged once) when the GPU refuses the copy
  /// (the caller then draws the texture instead); an empty area copies nothing.
  bool CopyFromTexture(RenderTexture& source, PixelRect from, int toX, int toY);

  // Scenes.
  /// Draws the current engine's scenes as `camera` sees them into its target and viewport,
  /// then its UI pass (when one is installed).
  void RenderCamera(Camera& camera);
  /// Draws every enabled camera in depth order (Camera::allCameras()), each followed by its
  /// UI pass and the OnPostRender calls of the enabled Behaviours on its object. While
  /// XRSettings::stereoMode() is not Mono, a camera that targets the screen draws as two
  /// eyes, XRSettings::eyeSeparation() apart along its right axis, each with its field of
  /// view and the aspect of its half: the camera's rect is applied within the left and the
  /// right half of the screen (a full-screen camera: the halves of its viewport), each eye
  /// with its own UI pass. SideBySide draws the halves straight onto the screen;
  /// SideBySideLens draws them into an eye texture of the screen's size and, after the
  /// last camera, composes each half onto the screen through a lens grid (CARDBOARD_LENS)
  /// with the lens program, black outside the lens.
  void RenderCameras();
  /// A camera's UI pass: called after a view of a camera is drawn, with that view's target,
  /// viewport and matrices current.
  using CameraUIPass = std::function<void(Renderer&, const CameraView&)>;
  /// Installs (or, with an empty function, removes) the UI pass.
  void SetCameraUIPass(CameraUIPass pass);
  /// Two cameras that are one head's eyes (a stereo rig's): while both are alive, draw the
  /// same layers into the same target with the same projection and rotation, and stand
  /// apart only along their right axis, `first` walks the scene once with a frustum holding
  /// both views and `second`, drawn next, draws what it found (its own view, distances and
  /// order the same: they only differ across the view). Otherwise each walks its own.
  /// Null for either ends the pairing.
  void ShareCulling(Camera* first, Camera* second);
  /// The eye texture of the last lens composition (null before one).
  [[nodiscard]] std::shared_ptr<RenderTexture> eyeTexture() const;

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
  /// Draws one view of a camera (target already set) and then its UI pass.
  void RenderView(Camera& camera, const CameraView& view);
  /// Draws a screen camera as two eyes onto the screen or into the eye texture.
  void RenderEyes(Camera& camera, bool intoEyeTexture);
  /// Composes the eye texture onto the screen through the lens.
  void ComposeThroughLens();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
