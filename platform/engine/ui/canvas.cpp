#include "platform/engine/ui/canvas.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/core/enabled_list.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {

const std::vector<Canvas*>& Canvas::AllCanvases() { return EnabledList<Canvas>::Items(); }

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() { EnabledList<Canvas>::Add(this); }

void Canvas::OnDisable() { EnabledList<Canvas>::Remove(this); }

float Canvas::scaleFactor() const {
  if (DrivesRootRect())
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
      float s = scaler->ComputeScaleFactor(UIDisplay::Size());
      // A zero or NaN answer, as a zero-sized screen can produce, becomes 1 so that
      // ScreenSpaceSize() does not divide by it.
      return s > 0 ? s : 1.0f;
    }
  return scaleFactor_;
}

void Canvas::set_scaleFactor(float value) {
  if (value <= 0) {
    Log::Warning("ui", "Canvas scale factor must be positive; keeping " + std::to_string(scaleFactor_));
    return;
  }
  scaleFactor_ = value;
}

bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  GameObject* go = gameObject();
  // Keeps walking after a match, so the last enabled canvas found, the topmost, wins.
  for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

// A nested canvas with order 5 under a root with order 2 sorts at 2, unless overrideSorting is
// set.
int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  return rootCanvas()->sortingOrder;
}

UICamera* Canvas::EventCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? root->worldCamera : nullptr;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// Looks for a RectTransform on the direct parent, not for a Canvas, so this can differ from
// isRootCanvas(): a plain parent object still leaves the canvas driving its own rect.
bool Canvas::DrivesRootRect() const {
  if (renderMode == RenderMode::WorldSpace) return false;
  GameObject* go = gameObject();
  GameObject* parent = go ? go->parent() : nullptr;
  return !(parent && parent->GetComponent<RectTransform>());
}

Vector2 Canvas::ScreenSpaceSize() const { return UIDisplay::Size() / scaleFactor(); }

void Canvas::ApplyScreenSpaceTransform() const {
  RectTransform* rt = rectTransform();
  Transform* t = transform();
  if (!rt || !t) return;
  Vector2 screen = UIDisplay::Size();
  float s = scaleFactor();
  // Written only when different: a change of the canvas's pose makes its raycasts anew.
  const Vector3 scale{s, s, s}, position{rt->pivot.x * screen.x, rt->pivot.y * screen.y, 0};
  if (!(t->localScale() == scale)) t->set_localScale(scale);
  if (!(t->localRotation() == Quaternion::identity())) t->set_localRotation(Quaternion::identity());
  if (!(t->localPosition() == position)) t->set_localPosition(position);
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("renderMode", renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
  v.Field("planeDistance", planeDistance);
  v.Field("sortingOrder", sortingOrder);
  v.Field("overrideSorting", overrideSorting);
  v.Field("scaleFactor", scaleFactor_);
}

}  // namespace engine
