// Camera: a view of the world for the renderer. Perspective or orthographic, a viewport
// rectangle on the screen (or on a render texture), a depth that orders cameras, what to
// clear and which layers to draw. Matrices use the engine's left-handed convention: the
// view looks along +z, projectionMatrix maps it to GL clip space (Matrix4x4::Perspective).
// Screen points are in pixels from the bottom left of the target, z = distance in front of
// the camera along its view direction; viewport points are 0..1 over the camera's rect.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/ray.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// How a camera's frame is lit. The renderer draws every camera forward; the setting is kept
/// for code that reads or copies it.
enum class RenderingPath { UsePlayerSettings, Forward, Deferred };

class Camera final : public Behaviour {
 public:
  ENGINE_COMPONENT(Camera)
  ~Camera() override;

  /// Vertical field of view in degrees (usually 60).
  float fieldOfView = 60.0f;
  /// Nearest distance drawn (usually 0.3).
  float nearClipPlane = 0.3f;
  /// Farthest distance drawn (usually 1000).
  float farClipPlane = 1000.0f;
  /// Viewport on the target, normalised (usually 0, 0, 1, 1).
  Rect rect{0, 0, 1, 1};
  /// Draw order: lower depth draws first (usually 0).
  float depth = 0.0f;
  /// What is cleared before drawing (usually Skybox).
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// Clear colour for SolidColor (usually a dark blue).
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  /// Layers drawn (usually every layer).
  LayerMask cullingMask = LayerMask::Everything();
  /// Orthographic instead of perspective (usually false).
  bool orthographic = false;
  /// Half the view's height in world units when orthographic (usually 5).
  float orthographicSize = 5.0f;
  /// Draws into this texture instead of the screen (usually null; not owned).
  RenderTexture* targetTexture = nullptr;
  /// Multisampled drawing allowed (usually true).
  bool allowMSAA = true;
  /// Layers whose UI this camera takes pointer events for (usually every layer; Nothing: no
  /// pointer events at all).
  LayerMask eventMask = LayerMask::Everything();
  /// Occlusion culling asked for (usually true); the renderer culls by frustum only.
  bool useOcclusionCulling = true;
  /// Lighting path (usually UsePlayerSettings, which is forward here).
  RenderingPath renderingPath = RenderingPath::UsePlayerSettings;

  /// Takes every setting of `other` (projection, viewport, depth, clearing, masks, target,
  /// a fixed aspect and the flags above); its enabled flag, object and pose stay this camera's.
  void CopyFrom(const Camera& other);

  /// Width over height of the viewport, unless set.
  [[nodiscard]] float aspect() const;
  /// Fixes the aspect ratio (until ResetAspect).
  void set_aspect(float value) { aspectOverride_ = value; }
  void ResetAspect() { aspectOverride_ = 0.0f; }
  /// The viewport in pixels of the target.
  [[nodiscard]] Rect pixelRect() const;
  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;

  /// World to view space (the camera's inverse pose, without scale).
  [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
  /// View to GL clip space.
  [[nodiscard]] Matrix4x4 projectionMatrix() const;
  /// View to GL clip space for a viewport of width over height `aspect` (an eye's half of
  /// the viewport, say), with this camera's field of view or size and clip planes.
  [[nodiscard]] Matrix4x4 ProjectionMatrix(float aspect) const;

  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
  [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
  /// The world point under screen point (x, y) at distance z in front of the camera.
  [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
  [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
  [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  /// A ray from the near plane through a screen point.
  [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;
  [[nodiscard]] Ray ViewportPointToRay(Vector3 viewport) const;

  /// The current engine's first enabled camera on an active object tagged "MainCamera" (in
  /// enable order), or null (always null with no engine).
  [[nodiscard]] static Camera* main();
  /// The current engine's enabled cameras on active objects, by depth (ties in enable order).
  [[nodiscard]] static std::vector<Camera*> allCameras();
  [[nodiscard]] static int allCamerasCount();

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  [[nodiscard]] Vector3 ViewToWorld(Vector3 view) const;
  float aspectOverride_ = 0.0f;
};

}  // namespace engine
