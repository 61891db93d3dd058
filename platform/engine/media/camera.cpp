#include "platform/engine/media/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/enabled_list.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/screen.h"

namespace engine {
namespace {

// Each engine lists its own enabled cameras, in enable order.
using EnabledCameras = EnabledList<Camera>;

}  // namespace

// Removed here too, so that no pointer to a destroyed camera stays listed if OnDisable did not
// run.
Camera::~Camera() { EnabledCameras::Remove(this); }

void Camera::OnEnable() { EnabledCameras::Add(this); }

void Camera::OnDisable() { EnabledCameras::Remove(this); }

Camera* Camera::main() {
  for (Camera* c : EnabledCameras::Items())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  // Sorts a copy, because main() relies on the shared list staying in enable order.
  std::vector<Camera*> out = EnabledCameras::Items();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::allCamerasCount() { return static_cast<int>(EnabledCameras::Items().size()); }

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  // The viewport is cut to the target.
  float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // The corners are clamped, not the size: x 0.75 and width 0.5 on an 800 pixel wide target give x
  // 600 and width 200.
  float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
  return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // Scale is left at one so that view.z stays a distance in world units even on a scaled object.
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const { return ProjectionMatrix(aspect()); }

Matrix4x4 Camera::ProjectionMatrix(float a) const {
  if (!(a > 0)) a = 1.0f;
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * a;
    return Matrix4x4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint(world);
  Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  // z is the view distance, not the projected depth, so the result can go straight back into
  // ViewportToWorldPoint. It is negative behind the camera.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewToWorld(Vector3 view) const {
  Transform* t = transform();
  return t->position() + t->rotation() * view;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  // Half the view's height at distance z: 60 degrees at z 10 gives 10 * tan(30) = 5.77. At z 0 a
  // perspective view shrinks to the camera's position, whatever x and y are.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * DEG2RAD * 0.5f);
  float halfW = halfH * aspect();
  return ViewToWorld({nx * halfW, ny * halfH, v.z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
  Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  // Orthographic rays are parallel. Perspective ones lead from the camera through the near point,
  // so nearClipPlane must not be 0 or they have no direction.
  if (orthographic) return Ray(onNear, transform()->forward());
  return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::CopyFrom(const Camera& other) {
  if (&other == this) return;
  fieldOfView = other.fieldOfView;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  rect = other.rect;
  depth = other.depth;
  clearFlags = other.clearFlags;
  backgroundColor = other.backgroundColor;
  cullingMask = other.cullingMask;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  targetTexture = other.targetTexture;
  allowMSAA = other.allowMSAA;
  eventMask = other.eventMask;
  useOcclusionCulling = other.useOcclusionCulling;
  renderingPath = other.renderingPath;
  aspectOverride_ = other.aspectOverride_;
}

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("rect", rect);
  v.Field("depth", depth);
  v.Field("clearFlags", clearFlags, {"", "Skybox", "SolidColor", "Depth", "Nothing"});
  v.Field("backgroundColor", backgroundColor);
  int mask = static_cast<int>(cullingMask.value);
  v.Field("cullingMask", mask);
  cullingMask.value = static_cast<uint32_t>(mask);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
  v.Field("allowMSAA", allowMSAA);
  int events = static_cast<int>(eventMask.value);
  v.Field("eventMask", events);
  eventMask.value = static_cast<uint32_t>(events);
  v.Field("useOcclusionCulling", useOcclusionCulling);
  v.Field("renderingPath", renderingPath, {"UsePlayerSettings", "Forward", "Deferred"});
}

}  // namespace engine
